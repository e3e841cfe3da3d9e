/*
 * Implements the colour, vector and rotation helpers on top of GLM, with checks for inputs that
 * would divide by zero or leave the domain of acos and asin. Angles come in and go out in degrees
 * and become radians only around the trigonometry. The rotation helpers build on each other: Euler
 * multiplies three AngleAxis turns, ToEuler undoes that product, and RotateTowards uses Angle to
 * turn a limit in degrees into a Slerp fraction.
 */
#include "engine/core/Math.h"

#include <cstdio>
#include <cstring>

Color Color::FromHex(const char* hex) {
    if (!hex || hex[0] != '#') return White();
    // Two hex digits a channel, read by hand: sscanf took more than the rest of a template's colour fields.
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    const size_t len = std::strlen(hex + 1);
    if (len != 6 && len != 8) return White();
    // Alpha starts at 1, so six-digit text gives an opaque colour.
    float channel[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < len / 2; ++i) {
        const int hi = digit(hex[1 + 2 * i]), lo = digit(hex[2 + 2 * i]);
        if (hi < 0 || lo < 0) return White();
        // For example, "80" is 8 * 16 + 0 = 128, which becomes about 0.502.
        channel[i] = float(hi * 16 + lo) / 255.f;
    }
    return {channel[0], channel[1], channel[2], channel[3]};
}

float Mathf::DeltaAngle(float current, float target) {
    // fmod leaves a value strictly between -360 and 360, so one correction is enough: from 350 to
    // 10 gives -340, then 20.
    float delta = std::fmod(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    if (delta < -180.0f) delta += 360.0f;
    return delta;
}

float VectorMath::Magnitude(const Vector3& v) { return glm::length(v); }
float VectorMath::SqrMagnitude(const Vector3& v) { return glm::dot(v, v); }
Vector3 VectorMath::Normalized(const Vector3& v) {
    float len = glm::length(v);
    return len > 1e-5f ? v / len : Vector3(0);
}
float VectorMath::Distance(const Vector3& a, const Vector3& b) { return glm::length(a - b); }
Vector3 VectorMath::Lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * Mathf::Clamp01(t); }
Vector3 VectorMath::MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
    Vector3 d = target - current;
    float len = glm::length(d);
    // Returning the target itself avoids overshoot, and the second test keeps a tiny distance out
    // of the division below.
    if (len <= maxDistanceDelta || len < 1e-7f) return target;
    return current + d / len * maxDistanceDelta;
}
Vector3 VectorMath::ClampMagnitude(const Vector3& v, float maxLength) {
    float len = glm::length(v);
    return len > maxLength && len > 0 ? v / len * maxLength : v;
}
Vector3 VectorMath::ProjectOnPlane(const Vector3& v, const Vector3& n) {
    float sq = glm::dot(n, n);
    if (sq < 1e-12f) return v;
    // Dividing by the squared length of n means n need not be normalized.
    return v - n * (glm::dot(v, n) / sq);
}
float VectorMath::Angle(const Vector3& from, const Vector3& to) {
    float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denom < 1e-15f) return 0;
    // Rounding can push the cosine just past 1, where acos would return NaN.
    float c = Mathf::Clamp(glm::dot(from, to) / denom, -1.0f, 1.0f);
    return std::acos(c) * Mathf::Rad2Deg;
}
float VectorMath::SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    float angle = Angle(from, to);
    // From +Z to +X the cross product is +Y, so about the up axis the angle is +90.
    float s = glm::dot(glm::cross(from, to), axis);
    return s < 0 ? -angle : angle;
}

// With GLM's quaternion rotation about +Y, a positive angle takes +Z to +X, which is the game's
// clockwise yaw; about +X a positive angle tips +Z downwards (pitch down), as the camera expects.
Quaternion Rotation::AngleAxis(float degrees, const Vector3& axis) {
    return glm::angleAxis(degrees * Mathf::Deg2Rad, VectorMath::Normalized(axis));
}

Quaternion Rotation::Euler(float x, float y, float z) {
    return AngleAxis(y, Vec3::up) * AngleAxis(x, Vec3::right) * AngleAxis(z, Vec3::forward);
}

Vector3 Rotation::ToEuler(const Quaternion& qIn) {
    Quaternion q = glm::normalize(qIn);
    // Inverse of Y * X * Z: pitch from the rotated forward/up.
    Matrix4x4 m = glm::mat4_cast(q);
    // Column-major: m[col][row]. Rotated axes: right = m[0], up = m[1], forward = m[2].
    float sinX = -m[2][1];
    sinX = Mathf::Clamp(sinX, -1.0f, 1.0f);
    float x = std::asin(sinX);
    float y, z;
    // Near straight up or down, yaw and roll turn about almost the same axis and can't be told
    // apart, so roll is set to 0 and yaw takes the whole turn.
    if (std::fabs(sinX) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    auto wrap = [](float rad) {
        float d = std::fmod(rad * Mathf::Rad2Deg, 360.0f);
        if (d < 0) d += 360.0f;
        // A rounding error such as -0.0001 would otherwise read as 359.9999 instead of 0.
        if (d >= 359.9995f) d = 0;
        return d;
    };
    return {wrap(x), wrap(y), wrap(z)};
}

Quaternion Rotation::LookRotation(const Vector3& forwardIn, const Vector3& upIn) {
    Vector3 f = VectorMath::Normalized(forwardIn);
    if (glm::dot(f, f) < 1e-10f) return Identity();
    Vector3 r = glm::cross(upIn, f);
    // The cross product vanishes when up is zero or parallel to forward. World up stands in, or +X
    // when forward is itself nearly vertical.
    if (glm::dot(r, r) < 1e-10f) r = glm::cross(std::fabs(f.y) < 0.99f ? Vec3::up : Vec3::right, f);
    r = glm::normalize(r);
    Vector3 u = glm::cross(f, r);
    glm::mat3 basis(r, u, f);  // columns: where +X, +Y, +Z go
    return glm::normalize(glm::quat_cast(basis));
}

Quaternion Rotation::Slerp(const Quaternion& a, const Quaternion& b, float t) { return glm::slerp(a, b, Mathf::Clamp01(t)); }

float Rotation::Angle(const Quaternion& a, const Quaternion& b) {
    // q and -q are the same rotation, so the sign is dropped; the result stays within 0 to 180.
    float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
    d = std::min(d, 1.0f);
    return 2.0f * std::acos(d) * Mathf::Rad2Deg;
}

Quaternion Rotation::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    float angle = Angle(from, to);
    // Nearly equal rotations return here, before the division by their angle.
    if (angle < 1e-4f) return to;
    // With 90 degrees to go and a limit of 30, the fraction is 1/3; the cap at 1 stops it at the
    // target.
    return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}
