#pragma once

namespace pagrino {

// RGB with intensities from 0 to 1, held as 32-bit floats as the description gives them.
struct SimpleColor {
  float R = 0;
  float G = 0;
  float B = 0;
  bool operator==(const SimpleColor&) const = default;
};

inline constexpr SimpleColor Black{0, 0, 0};
inline constexpr SimpleColor Red{1, 0, 0};
inline constexpr SimpleColor Green{0, 1, 0};

} // namespace pagrino
