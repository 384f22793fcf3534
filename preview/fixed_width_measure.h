#pragma once
// For tests: a measure with known widths, so that a test's form can put a
// text exactly at, under or over its control's room. Every character is 6
// pixels wide but 'W' and 'M' (10) and the blank (3); bold adds 1 per
// character. Lines are 13 pixels high, as MS Sans Serif 8's are.
#include <string>
#include <string_view>

#include "preview/text_measure.h"

namespace vsk::preview::test {

class FixedWidthMeasure final : public TextMeasure {
public:
    int LineWidth(const FontSpec& font, std::string_view text) override {
        int w = 0;
        for (char c : text) w += (c == 'W' || c == 'M' ? 10 : c == ' ' ? 3 : 6) + (font.bold ? 1 : 0);
        return w;
    }
    FontMetrics Metrics(const FontSpec&) override { return {11, 2, 13, 0, 5}; }
    FaceInfo Face(const FontSpec& font) override { return {font.name, "Fixed", {}, false, false, false, false, false}; }
};

}  // namespace vsk::preview::test
