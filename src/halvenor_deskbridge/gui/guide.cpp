// The guide page's sample buttons.
#include "gui/guide.h"
#include "text/utf.h"

namespace hdb::gui {

namespace {

constexpr size_t kLabelMax = 95;
constexpr size_t kLabelCut = 92;

}  // namespace

std::string sample_label(std::string_view sample) {
    if (text::length(sample) <= kLabelMax) {
        return std::string(sample);
    }
    return text::cut(sample, kLabelCut) + "...";
}

}  // namespace hdb::gui
