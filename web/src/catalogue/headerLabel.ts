// The header is one row from 1280 px on with the side bar open. So the ways to the archive, the
// standards and the deleted templates show their names beside their icons from 1536 px on; below
// that the name is their tooltip, and screen readers read it at every width.
export const WIDE_SCREEN_LABEL = "sr-only 2xl:not-sr-only";
