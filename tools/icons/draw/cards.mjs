// cards pictures (being drawn).
export function cardPictures() {
  return {};
}
