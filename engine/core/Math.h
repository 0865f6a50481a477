/*
 * Supplies scalar helpers in Mathf and small value types for points, rectangles, colours and 2D
 * transforms, which build on one another: rectangles and transforms are made of vectors, and
 * vectors and colours interpolate and compare through Mathf. Operations return new values, apart
 * from the compound assignments of Vector2. Angles are in radians. The == operators compare
 * exactly, so computed floats are better compared with IsEqualApprox. Rectangles are half-open,
 * which lets neighbours share an edge without sharing a point.
 */
#pragma once
// Value types and math helpers shared by every layer.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace engine {

namespace Mathf {
inline constexpr float Pi = 3.14159265358979323846f;
inline constexpr float Tau = 6.28318530717958647692f;

template <typename T> constexpr T Clamp(T v, T lo, T hi) { return v < lo ? lo : (v > hi ? hi : v); }
// t is not clamped: Lerp(10, 20, 1.5) gives 25. At t = 1 rounding may leave the result slightly
// off b.
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline double Lerp(double a, double b, double t) { return a + (b - a) * t; }
// Lands exactly on `to` once it is within delta, so repeated steps do not overshoot: from 0 toward
// 10 by 3 gives 3, 6, 9, 10. A negative delta moves away from a distinct target.
inline float MoveToward(float from, float to, float delta) {
    return std::abs(to - from) <= delta ? to : from + (to > from ? delta : -delta);
}
inline bool IsEqualApprox(float a, float b) {
    // Equal infinities must be caught here, because their difference below is NaN and would
    // compare as unequal.
    if (a == b) return true;
    // The tolerance grows with a but never drops below 1e-5: at a = 1000 it is 0.01. It depends on
    // a alone, so swapping the arguments can change a borderline answer.
    float tolerance = 1e-5f * std::abs(a);
    if (tolerance < 1e-5f) tolerance = 1e-5f;
    return std::abs(a - b) < tolerance;
}
inline bool IsZeroApprox(float a) { return std::abs(a) < 1e-5f; }
inline float SmoothStep(float from, float to, float x) {
    if (from == to) return from;
    // Clamping keeps the curve flat outside the range. From 0 to 10, x = 2.5 gives u = 0.25 and
    // 0.0625 * 2.5 = 0.15625. With from > to the curve falls instead of rising.
    float u = Clamp((x - from) / (to - from), 0.0f, 1.0f);
    return u * u * (3.0f - 2.0f * u);
}
// Non-negative remainder, also for negative input.
inline int PosMod(int a, int b) { int r = a % b; return (r < 0) != (b < 0) && r != 0 ? r + b : r; }
// A nonzero remainder whose sign differs from b's is shifted by b, so the result follows the sign
// of b: PosMod(-1, 3) gives 2 and PosMod(7, -3) gives -2. Here b must not be 0.
inline int64_t PosMod(int64_t a, int64_t b) { int64_t r = a % b; return (r < 0) != (b < 0) && r != 0 ? r + b : r; }
inline float PosMod(float a, float b) { float r = std::fmod(a, b); return (r < 0) != (b < 0) && r != 0 ? r + b : r; }
inline double PosMod(double a, double b) { double r = std::fmod(a, b); return (r < 0) != (b < 0) && r != 0 ? r + b : r; }
// Half to even, as every "round" of the game means ("12.5" gives 12).
inline double RoundHalfEven(double v) { return std::nearbyint(v); }
// Ties go to the even neighbour under the default rounding mode: 2.5 gives 2, 3.5 gives 4. The
// rounded value must fit an int.
inline int RoundToInt(double v) { return static_cast<int>(std::nearbyint(v)); }
inline float Sign(float v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); }
inline float DegToRad(float d) { return d * Pi / 180.0f; }
} // namespace Mathf

struct Vector2 {
    float X = 0, Y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x, float y) : X(x), Y(y) {}
    static constexpr Vector2 Zero() { return {0, 0}; }
    static constexpr Vector2 One() { return {1, 1}; }

    constexpr Vector2 operator+(Vector2 o) const { return {X + o.X, Y + o.Y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {X - o.X, Y - o.Y}; }
    constexpr Vector2 operator*(Vector2 o) const { return {X * o.X, Y * o.Y}; }
    // Divides per component without a zero check; a zero in o gives infinity or NaN at run time.
    constexpr Vector2 operator/(Vector2 o) const { return {X / o.X, Y / o.Y}; }
    constexpr Vector2 operator*(float s) const { return {X * s, Y * s}; }
    constexpr Vector2 operator/(float s) const { return {X / s, Y / s}; }
    constexpr Vector2 operator-() const { return {-X, -Y}; }
    Vector2& operator+=(Vector2 o) { X += o.X; Y += o.Y; return *this; }
    Vector2& operator-=(Vector2 o) { X -= o.X; Y -= o.Y; return *this; }
    Vector2& operator*=(float s) { X *= s; Y *= s; return *this; }
    Vector2& operator/=(float s) { X /= s; Y /= s; return *this; }
    constexpr bool operator==(const Vector2&) const = default;

    float Length() const { return std::sqrt(X * X + Y * Y); }
    // Saves the square root where only distances are compared; compare it with a squared limit.
    float LengthSquared() const { return X * X + Y * Y; }
    // A zero vector stays zero.
    Vector2 Normalized() const { float l = Length(); return l == 0 ? Vector2{} : Vector2{X / l, Y / l}; }
    float Angle() const { return std::atan2(Y, X); }
    float DistanceTo(Vector2 o) const { return (o - *this).Length(); }
    float Dot(Vector2 o) const { return X * o.X + Y * o.Y; }
    // Positive when the shorter turn from this vector to o goes the way a positive angle turns in
    // Rotated: (1, 0) cross (0, 1) is 1. Zero means parallel, or a zero vector.
    float Cross(Vector2 o) const { return X * o.Y - Y * o.X; }
    Vector2 Lerp(Vector2 to, float t) const { return {Mathf::Lerp(X, to.X, t), Mathf::Lerp(Y, to.Y, t)}; }
    // A positive angle turns the X axis toward the Y axis: (1, 0) by Pi / 2 becomes about (0, 1).
    Vector2 Rotated(float a) const { float c = std::cos(a), s = std::sin(a); return {X * c - Y * s, X * s + Y * c}; }
    Vector2 Abs() const { return {std::abs(X), std::abs(Y)}; }
    Vector2 Floor() const { return {std::floor(X), std::floor(Y)}; }
    Vector2 Round() const { return {std::nearbyint(X), std::nearbyint(Y)}; }
    bool IsEqualApprox(Vector2 o) const { return Mathf::IsEqualApprox(X, o.X) && Mathf::IsEqualApprox(Y, o.Y); }
    static Vector2 FromAngle(float a) { return {std::cos(a), std::sin(a)}; }
};
inline constexpr Vector2 operator*(float s, Vector2 v) { return {v.X * s, v.Y * s}; }

struct Vector2i {
    int X = 0, Y = 0;
    constexpr Vector2i() = default;
    constexpr Vector2i(int x, int y) : X(x), Y(y) {}
    constexpr Vector2i operator+(Vector2i o) const { return {X + o.X, Y + o.Y}; }
    constexpr Vector2i operator-(Vector2i o) const { return {X - o.X, Y - o.Y}; }
    constexpr Vector2i operator*(int s) const { return {X * s, Y * s}; }
    constexpr bool operator==(const Vector2i&) const = default;
    // Orders by X, then by Y, so the type can serve as a key in ordered containers.
    constexpr auto operator<=>(const Vector2i&) const = default;
    explicit operator Vector2() const { return {float(X), float(Y)}; }
};

// Position is the corner with the smallest coordinates as long as Size is not negative. With a
// negative size HasPoint finds no point, and nothing here normalizes it.
struct Rect2 {
    Vector2 Position, Size;
    constexpr Rect2() = default;
    constexpr Rect2(Vector2 p, Vector2 s) : Position(p), Size(s) {}
    constexpr Rect2(float x, float y, float w, float h) : Position(x, y), Size(w, h) {}
    constexpr Vector2 End() const { return Position + Size; }
    constexpr bool operator==(const Rect2&) const = default;
    // Left and top edges inside, right and bottom outside.
    bool HasPoint(Vector2 p) const {
        return p.X >= Position.X && p.Y >= Position.Y && p.X < Position.X + Size.X && p.Y < Position.Y + Size.Y;
    }
    // Strict comparisons mean that rectangles which only touch along an edge do not intersect.
    bool Intersects(const Rect2& o) const {
        return Position.X < o.Position.X + o.Size.X && o.Position.X < Position.X + Size.X &&
               Position.Y < o.Position.Y + o.Size.Y && o.Position.Y < Position.Y + Size.Y;
    }
    Rect2 Intersection(const Rect2& o) const {
        Vector2 a{std::max(Position.X, o.Position.X), std::max(Position.Y, o.Position.Y)};
        Vector2 b{std::min(End().X, o.End().X), std::min(End().Y, o.End().Y)};
        // No overlap, or a mere shared edge, gives the zero rectangle at the origin; test the
        // result with HasArea. Otherwise (0, 0, 10, 10) and (6, 8, 10, 10) give (6, 8, 4, 2).
        if (b.X <= a.X || b.Y <= a.Y) return {};
        return {a, b - a};
    }
    // The smallest rectangle around both. An empty one still counts with its position, so merging
    // into a default Rect2 pulls in the origin.
    Rect2 Merge(const Rect2& o) const {
        Vector2 a{std::min(Position.X, o.Position.X), std::min(Position.Y, o.Position.Y)};
        Vector2 b{std::max(End().X, o.End().X), std::max(End().Y, o.End().Y)};
        return {a, b - a};
    }
    // Moves every side out by `by`, so 2 turns a 10 by 10 rectangle into 14 by 14. A negative
    // value shrinks it, and past half the size leaves a negative Size.
    Rect2 Grow(float by) const { return {Position - Vector2{by, by}, Size + Vector2{2 * by, 2 * by}}; }
    Vector2 GetCenter() const { return Position + Size * 0.5f; }
    float Area() const { return Size.X * Size.Y; }
    bool HasArea() const { return Size.X > 0 && Size.Y > 0; }
};

struct Rect2i {
    Vector2i Position, Size;
    constexpr Rect2i() = default;
    constexpr Rect2i(int x, int y, int w, int h) : Position(x, y), Size(w, h) {}
    constexpr Vector2i End() const { return Position + Size; }
    constexpr bool operator==(const Rect2i&) const = default;
    // Half-open as in Rect2: a width of 3 from X = 0 holds 0, 1 and 2.
    bool HasPoint(Vector2i p) const {
        return p.X >= Position.X && p.Y >= Position.Y && p.X < Position.X + Size.X && p.Y < Position.Y + Size.Y;
    }
};

struct Color {
    float R = 0, G = 0, B = 0, A = 1;
    constexpr Color() = default;
    constexpr Color(float r, float g, float b, float a = 1) : R(r), G(g), B(b), A(a) {}
    // Replaces the alpha of c rather than multiplying it.
    constexpr Color(Color c, float a) : R(c.R), G(c.G), B(c.B), A(a) {}
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    // Black with zero alpha, whereas the name "transparent" in FromHtml gives white with zero
    // alpha; == tells them apart.
    static constexpr Color Transparent() { return {0, 0, 0, 0}; }

    constexpr Color operator*(Color o) const { return {R * o.R, G * o.G, B * o.B, A * o.A}; }
    // Alpha is scaled too; Darkened changes only the colour channels.
    constexpr Color operator*(float s) const { return {R * s, G * s, B * s, A * s}; }
    constexpr Color operator+(Color o) const { return {R + o.R, G + o.G, B + o.B, A + o.A}; }
    constexpr bool operator==(const Color&) const = default;
    Color Lerp(Color to, float t) const {
        return {Mathf::Lerp(R, to.R, t), Mathf::Lerp(G, to.G, t), Mathf::Lerp(B, to.B, t), Mathf::Lerp(A, to.A, t)};
    }
    // Each channel moves toward white by k.
    Color Lightened(float k) const { return {R + (1 - R) * k, G + (1 - G) * k, B + (1 - B) * k, A}; }
    Color Darkened(float k) const { return {R * (1 - k), G * (1 - k), B * (1 - k), A}; }
    bool IsEqualApprox(Color o) const {
        return Mathf::IsEqualApprox(R, o.R) && Mathf::IsEqualApprox(G, o.G) && Mathf::IsEqualApprox(B, o.B) && Mathf::IsEqualApprox(A, o.A);
    }
    // Six (or eight with alpha) lower-case hex digits, no '#'.
    std::string ToHtml(bool withAlpha = true) const;
    // "#rgb", "#rrggbb", "#rrggbbaa" with or without '#', or a few named colours; `fallback` otherwise.
    static Color FromHtml(const std::string& text);
    static Color FromHtml(const std::string& text, Color fallback);
    static bool HtmlIsValid(const std::string& text);
    uint32_t ToRgba32() const;
};
// Bytes divided by 255.
inline constexpr Color Color8(int r, int g, int b, int a = 255) { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }

// A 2D affine transform: columns X, Y and the origin.
struct Transform2D {
    Vector2 X{1, 0}, Y{0, 1}, Origin{0, 0};
    constexpr Transform2D() = default;
    constexpr Transform2D(Vector2 x, Vector2 y, Vector2 origin) : X(x), Y(y), Origin(origin) {}
    // A point is scaled first, then rotated, then moved. With a quarter turn and scale (2, 1), the
    // point (1, 0) lands about 2 along Y from position.
    static Transform2D FromParts(Vector2 position, float rotation, Vector2 scale) {
        float c = std::cos(rotation), s = std::sin(rotation);
        return {Vector2{c, s} * scale.X, Vector2{-s, c} * scale.Y, position};
    }
    static constexpr Transform2D Identity() { return {}; }
    constexpr Vector2 Xform(Vector2 v) const { return {X.X * v.X + Y.X * v.Y + Origin.X, X.Y * v.X + Y.Y * v.Y + Origin.Y}; }
    // Leaves out Origin, for directions and sizes, which must not shift with the position.
    constexpr Vector2 BasisXform(Vector2 v) const { return {X.X * v.X + Y.X * v.Y, X.Y * v.X + Y.Y * v.Y}; }
    constexpr Vector2 operator*(Vector2 v) const { return Xform(v); }
    // The right operand applies first: (a * b) * v equals a * (b * v) up to rounding, so a parent
    // transform goes on the left.
    constexpr Transform2D operator*(const Transform2D& o) const { return {BasisXform(o.X), BasisXform(o.Y), Xform(o.Origin)}; }
    constexpr bool operator==(const Transform2D&) const = default;
    float Determinant() const { return X.X * Y.Y - X.Y * Y.X; }
    Transform2D AffineInverse() const {
        float det = Determinant();
        // A flattened transform, such as one with a zero scale, has no inverse; callers get the
        // identity.
        if (det == 0) return {};
        float inv = 1.0f / det;
        Vector2 nx{Y.Y * inv, -X.Y * inv}, ny{-Y.X * inv, X.X * inv};
        Transform2D t{nx, ny, {}};
        // Undoing the move comes after the basis is inverted, since the offset has to be expressed
        // through the new basis.
        t.Origin = -t.BasisXform(Origin);
        return t;
    }
    // A mirrored basis is reported as a negative Y scale, whichever axis was flipped: scale (-1,
    // 1) reads back as (1, -1), with a half turn from GetRotation.
    Vector2 GetScale() const { return {X.Length(), Determinant() < 0 ? -Y.Length() : Y.Length()}; }
    float GetRotation() const { return std::atan2(X.Y, X.X); }
};

} // namespace engine
