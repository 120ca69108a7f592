#include "picture/screen_picture.h"

#include "picture/title_cells.h"

namespace picture {

constexpr StoredPicture ScreenPicture = TitleCells.picture;

}  // namespace picture
