#pragma once

// The texts of the page preview, its scale box and its toolbar.

#include <array>

// The hints of the toolbar's buttons in button order (the user button takes its own hint).
inline constexpr std::array<const char*, 13> kPreviewButtonHints{
    "Print",     "Print dialog", "Printer setup dialog", "First page", "Previous page", "Next page",
    "Last page", "Whole page",   "Page width",           "Zoom out",   "Zoom in",       "Refresh",
    "Close"};

inline constexpr char kWholePageScaleFormat[] = "Whole page (%d%%)";
inline constexpr char kPageWidthScaleFormat[] = "Page width (%d%%)";
inline constexpr char kPageTextFormat[] = "Page %d of %d";
inline constexpr char kWholePageText[] = "Whole page";
inline constexpr char kPageWidthText[] = "Page width";
inline constexpr char kNotLinkedText[] = "not linked";
inline constexpr char kInvalidScaleText[] = "Invalid scale value";
inline constexpr char kScaleBoxHint[] = "View mode and scale";
