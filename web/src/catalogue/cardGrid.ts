// The grid of a section's cards: 1 to 6 columns as the window widens.
export const CARD_GRID =
  "grid grid-cols-1 gap-4 sm:grid-cols-2 md:grid-cols-3 lg:grid-cols-4 xl:grid-cols-5 2xl:grid-cols-6";
