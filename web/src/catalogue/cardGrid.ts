// The grid of a section's cards: 1 to 6 columns as the window widens.
export const CARD_GRID =
  "grid grid-cols-1 gap-4 sm:grid-cols-2 md:grid-cols-3 lg:grid-cols-4 xl:grid-cols-5 2xl:grid-cols-6";

// A card's title, also of the light card drawn far from the window. A word longer than the card
// is wide (Russian instrument names have them) breaks onto the next line instead of being cut;
// what the three lines cannot hold is in the title's tooltip.
export const CARD_TITLE = "line-clamp-3 break-words pr-7 font-semibold leading-snug";
