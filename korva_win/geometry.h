// The plain geometry of the drawing and text commands: text cells and the
// grid, circle bounds and the parallelogram's corners.
#pragma once

#include "korva_win/window_system.h"

namespace korva_win {

struct Point {
  int x = 0, y = 0;
};

// The pixel size of a text cell for a font size: 20 is 10 by 18, 88 is 58 by
// 88, 12 is 8 by 12; other sizes have no cells (0 by 0).
void cell_size(int font_size, int& width, int& height);

// The text grid of a client area. Columns keep `columns` for a font size that
// has no grid rule.
void grid_size(int font_size, int client_width, int client_height, int& columns, int& rows);

// The pixel position of 1-based cell coordinates for `gotoxy -t` (a cell below
// 1 counts as 1).
Point cell_origin(int font_size, long column, long row);

// The bounds of an outlined or pen-and-brush circle: diameter d around (x, y),
// the left/top half truncated toward zero.
Rect circle_bounds(int x, int y, int d);

// The corners P1, P2, P3 of a parallelogram from (x, y) with sides a and b and
// the two angles in degrees.
void para_corners(int x, int y, int a, int b, double angle, double angle2, Point corners[3]);

}  // namespace korva_win
