#include "program/picture/screen_picture.h"

#include "program/picture/title_cells.h"

namespace picture {

constexpr StoredPicture ScreenPicture = TitleCells.picture;

}  // namespace picture
