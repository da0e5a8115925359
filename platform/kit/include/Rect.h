// Rectangles with inclusive edges: a frame from 11 to 65 covers 55 pixels.
#pragma once

struct BPoint {
    float x = 0;
    float y = 0;
};

class BRect {
public:
    float left = 0;
    float top = 0;
    float right = -1;
    float bottom = -1;

    BRect() = default;
    BRect(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}

    float Width() const { return right - left; }
    float Height() const { return bottom - top; }
    int IntegerWidth() const { return static_cast<int>(right - left); }
    int IntegerHeight() const { return static_cast<int>(bottom - top); }
    BPoint LeftTop() const { return {left, top}; }
    bool IsValid() const { return left <= right && top <= bottom; }

    // The same size with its left-top corner at 0,0: what Bounds() of a view or window gives.
    BRect OffsetToOrigin() const { return BRect(0, 0, right - left, bottom - top); }

    bool operator==(const BRect& other) const = default;
};
