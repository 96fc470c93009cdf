// board pictures (being drawn).
export function boardPictures() {
  return {};
}
