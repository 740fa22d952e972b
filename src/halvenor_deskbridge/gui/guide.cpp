// The guide page: three numbered steps, the card on Claude's own computer
// control, and the sample requests that a click copies.
#include "gui/guide.h"
#include "gui/pages.h"
#include "text/utf.h"

namespace hdb::gui {

namespace {

constexpr size_t kLabelMax = 95;
constexpr size_t kLabelCut = 92;

}  // namespace

std::string guide_step_name(size_t i, const char* part) {
    return "guide:step" + std::to_string(i) + ":" + part;
}

std::string guide_sample_name(size_t i) {
    return "guide:sample" + std::to_string(i);
}

WidgetList guide_widgets(const Page& page, const PageContext& /*context*/) {
    WidgetList list(page.key);
    add_heading(list, page, "guide:");
    for (size_t i = 0; i < kGuideSteps.size(); ++i) {
        const GuideStep& step = kGuideSteps[i];
        list.card(guide_step_name(i, "card"));
        // A filled circle with the number: drawn like the status pill.
        Widget& badge =
            list.label(guide_step_name(i, "badge"), std::string(step.number), 16, true, kWhite);
        badge.kind = Widget::Kind::Button;
        badge.centred = true;
        badge.radius = 20;
        badge.look.fill = kBlue;
        list.label(guide_step_name(i, "title"), std::string(step.title), 15, true, kText);
        list.label(guide_step_name(i, "body"), std::string(step.body), 13, false, kMuted);
    }
    list.card("guide:tool");
    list.label("guide:tool:title", std::string(kToolCardTitle), 15, true, kText);
    list.label("guide:tool:body", std::string(kToolCardBody), 13, false, kMuted);

    list.card("guide:samples");
    list.label("guide:samples:title", std::string(kSampleCardTitle), 15, true, kText);
    for (size_t i = 0; i < kSamplePrompts.size(); ++i) {
        const std::string sample(kSamplePrompts[i]);
        Widget& b = list.button(guide_sample_name(i), sample_label(sample),
                                {Command::Kind::Copy, sample}, 13, false);
        b.centred = false;
        b.radius = 8;
        b.look.fill = kBg;
        b.look.text_colour = kText;
        b.look.hover = kBorder;
    }
    list.label("guide:tip", std::string(kStopTip), 12, false, kMuted);
    return list;
}

std::string sample_label(std::string_view sample) {
    if (text::length(sample) <= kLabelMax) {
        return std::string(sample);
    }
    return text::cut(sample, kLabelCut) + "...";
}

}  // namespace hdb::gui
