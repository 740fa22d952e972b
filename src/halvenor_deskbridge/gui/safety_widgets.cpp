// The safety page's widgets: the ask-mode picker, the full-access and
// split-screen cards, the pinned notes and the save bar. Their looks follow
// the page's state once it is shown; the applications, folders and
// administrator cards are windows of their own that the view puts between.
#include "gui/safety_widgets.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "gui/pages.h"
#include "gui/safety_page.h"

namespace hdb::gui {

namespace {

// The bar that says there are unsaved changes.
constexpr Colour kDirtyFill = 0xFFF4D6;
constexpr Colour kDirtyText = 0x7A5400;
constexpr Colour kDirtyHover = 0xFBE9BE;

// The side button's segment that is not chosen.
constexpr Colour kSegment = 0x9A86C9;
constexpr Colour kSegmentHover = 0x8A74BD;
// A switch that is off, the slider's track.
constexpr Colour kSwitchOff = 0x939BA2;

constexpr int kWrap = 640;

// The split card's side buttons.
constexpr std::array<std::pair<std::string_view, std::string_view>, 2> kSides = {
    {{"left", safety_text::kLeft}, {"right", safety_text::kRight}}};

// Both "Lưu thay đổi" buttons: live while there is something to save.
Look save_look(bool live) {
    Look look = live ? filled(kBlue, kWhite, kBlueHover, {Command::Kind::SaveSettings})
                     : filled(kSlate, kWhite);
    look.text = std::string(safety_text::kSave);
    return look;
}

}  // namespace

std::string safety_widget(const std::string& part) {
    return "safety:" + part;
}

std::string share_part(int64_t percent) {
    return "share:" + std::to_string(percent);
}

WidgetList safety_widgets(const Page& page, const PageContext& /*context*/) {
    WidgetList list(page.key);
    const auto text = [&](const std::string& part, std::string_view value, int font, bool bold,
                          Colour colour, int wrap = 0) -> Widget& {
        Widget& w = list.label(safety_widget(part), std::string(value), font, bold, colour);
        w.wrap = wrap;
        return w;
    };
    const auto button = [&](const std::string& part, std::string_view value, Command command,
                            int font, bool bold, int radius) -> Widget& {
        Widget& w =
            list.button(safety_widget(part), std::string(value), std::move(command), font, bold);
        w.radius = radius;
        return w;
    };
    // A button drawn as plain text: the label of a check box or a switch,
    // which takes the click too.
    const auto flat = [&](const std::string& part, std::string_view value, Command command,
                          int font) -> Widget& {
        Widget& w = styled(button(part, value, std::move(command), font, false, 0),
                           filled(kTransparent, kText));
        w.role = Role::StaticText;
        w.centred = false;
        return w;
    };
    const auto box = [&](const std::string& part, int radius) -> Widget& {
        Widget& w = list.card(safety_widget(part));
        w.radius = radius;
        return w;
    };

    add_heading(list, page, safety_widget(""));

    Widget& bar = box("dirty_bar", 12);
    bar.look = filled(kDirtyFill, kText, kTransparent, {}, 1, kGold);
    text("dirty_text", safety_text::kDirty, 13, true, kDirtyText);
    button("dirty_save", "", {}, 13, true, 8).look = save_look(true);
    styled(
        button("dirty_revert", safety_text::kRevert, {Command::Kind::RevertSettings}, 13, false, 8),
        filled(kTransparent, kDirtyText, kDirtyHover, {}, 1, kGold));

    // The ask-mode picker.
    box("mode_card", kCardRadius);
    text("mode_title", ModePicker::kTitle, 15, true, kText);
    text("mode_desc", ModePicker::kDescription, 12, false, kMuted, kWrap);
    for (const auto key : ModePicker::kKeys) {
        Widget& mode = button("mode:" + std::string(key), "",
                              {Command::Kind::PickMode, std::string(key)}, 14, true, 10);
        mode.role = Role::RadioButton;
        mode.group = "mode";
    }
    text("mode_status", "", 12, true, kText);
    text("mode_hint", "", 12, false, kMuted, kWrap);
    button("every_box", "", {}, 12, true, 6).role = Role::CheckBox;
    flat("every_text", ModePicker::kEveryAction, {}, 12);

    // A card with a title, a description and a switch: its track and
    // label take the click, the knob is drawn over the track.
    const auto switch_card = [&](const std::string& prefix, std::string_view title,
                                 std::string_view description, std::string_view label,
                                 const Command& command) {
        box(prefix + "_card", kCardRadius);
        text(prefix + "_title", title, 15, true, kText);
        text(prefix + "_desc", description, 12, false, kMuted, kWrap);
        button(prefix + "_switch", "", command, 13, false, kSwitchHeight / 2).role = Role::CheckBox;
        box(prefix + "_knob", kSwitchHeight / 2 - 3).look = filled(kWhite, kText);
        flat(prefix + "_text", label, command, 13);
    };
    switch_card("full", FullAccessCard::kTitle, FullAccessCard::kDescription,
                FullAccessCard::kSwitch, {Command::Kind::ToggleFullAccess});
    switch_card("split", safety_text::kSplitTitle, safety_text::kSplitDescription,
                safety_text::kSplitSwitch, {Command::Kind::ToggleSplit});
    box("sides", 8).look = filled(kSegment, kText);
    for (const auto& [side, label] : kSides) {
        Widget& b = button("side:" + std::string(side), label,
                           {Command::Kind::PickSide, std::string(side)}, 13, false, 8);
        b.role = Role::RadioButton;
        b.group = "side";
    }
    text("share_hint", "", 12, false, kMuted);
    // The slider: one control to the keyboard, drawn as a track, the part
    // done and a knob, with a part per position that a click sets.
    Widget& track = box("share_track", kSliderHeight / 4);
    track.look = filled(kSwitchOff, kText);
    track.role = Role::Slider;
    box("share_done", kSliderHeight / 4).look = filled(kBlue, kText);
    box("share_knob", kSliderHeight / 2).look = filled(kBlue, kText);
    for (int64_t v = kWidthShareMin; v <= kWidthShareMax; v += kWidthShareStep) {
        const Command pick{Command::Kind::PickWidthShare, std::to_string(v)};
        Widget& hit = styled(list.button(safety_widget(share_part(v)), "", pick, 12, false),
                             filled(kTransparent, kText));
        hit.role = Role::None;
    }

    // Pinned notes: the box is a text control of the system's over the frame.
    box("pins_card", kCardRadius);
    text("pins_title", safety_text::kPinsTitle, 15, true, kText);
    text("pins_desc", safety_text::kPinsDescription, 12, false, kMuted, kWrap);
    box("pins_box", 8).role = Role::EditableText;
    text("pins_count", "", 12, false, kMuted);

    // The bottom bar.
    button("save", safety_text::kSave, {}, 14, true, 10);
    text("saved", "", 13, false, kGreen);
    styled(button("revert", safety_text::kRevert, {Command::Kind::RevertSettings}, 13, false, 10),
           filled(kTransparent, kText, kBorder, {}, 1, kBorder));
    return list;
}

void show_safety_state(const SafetyPage& page,
                       const std::function<Widget*(const std::string&)>& find) {
    const auto set = [&](const std::string& part, const Look& look) {
        if (Widget* w = find(safety_widget(part))) {
            w->look = look;
        }
    };
    const auto set_text = [&](const std::string& part, const std::string& text,
                              std::optional<Colour> colour = std::nullopt) {
        if (Widget* w = find(safety_widget(part))) {
            w->look.text = text;
            if (colour) {
                w->look.text_colour = *colour;
            }
        }
    };
    const auto show = [&](const std::string& part, bool shown) {
        if (Widget* w = find(safety_widget(part))) {
            w->visible = shown;
        }
    };
    const bool dirty = page.dirty();
    for (const char* part : {"dirty_bar", "dirty_text", "dirty_save", "dirty_revert", "revert"}) {
        show(part, dirty);
    }
    set("save", save_look(dirty));
    set_text("saved", page.saved_message());

    const ModePicker& picker = page.mode_picker();
    for (const auto key : ModePicker::kKeys) {
        set("mode:" + std::string(key), picker.button(key));
    }
    const Look status = picker.status();
    set_text("mode_status", status.text, status.text_colour);
    set_text("mode_hint", picker.hint());
    const bool ticked = picker.every();
    const bool every_on = picker.every_enabled();
    const Command every = every_on ? Command{Command::Kind::ToggleEveryAction} : Command{};
    const Colour every_colour = every_on ? kBlue : kSlate;
    Look tick = ticked ? filled(every_colour, kWhite, every_on ? kBlueHover : kTransparent, every)
                       : filled(kTransparent, kWhite, kTransparent, every, 2, every_colour);
    tick.text = ticked ? "✓" : "";
    tick.on = ticked;
    set("every_box", tick);
    Look every_text = filled(kTransparent, every_on ? kText : kMuted, kTransparent, every);
    every_text.text = std::string(ModePicker::kEveryAction);
    set("every_text", every_text);

    Look full = filled(page.full_card().value() ? FullAccessCard::kOnColour : kSwitchOff, kWhite,
                       kTransparent, {Command::Kind::ToggleFullAccess});
    full.on = page.full_card().value();
    set("full_switch", full);
    Look split = filled(page.split() ? kBlue : kSwitchOff, kWhite, kTransparent,
                        {Command::Kind::ToggleSplit});
    split.on = page.split();
    set("split_switch", split);
    for (const auto& [side, label] : kSides) {
        const bool chosen = page.side() == side;
        Look look = filled(chosen ? kBlue : kSegment, kWhite, chosen ? kBlueHover : kSegmentHover,
                           {Command::Kind::PickSide, std::string(side)});
        look.text = std::string(label);
        look.on = chosen;
        set("side:" + std::string(side), look);
    }
    set_text("share_hint", page.width_hint());

    const Look counter = page.pins_counter();
    set_text("pins_count", counter.text, counter.text_colour);
}

void add_safety_focusables(const SafetyPage& page, bool admin_card,
                           std::vector<Focusable>& controls) {
    const auto at = [&](const std::string& part) {
        return std::find_if(controls.begin(), controls.end(),
                            [&](const Focusable& f) { return f.name == safety_widget(part); });
    };
    const auto card = [](const char* name, bool shown) {
        Focusable f;
        f.name = name;
        f.child_window = true;
        f.shown = shown;
        return f;
    };
    const auto track = at("share_track");
    if (track != controls.end()) {
        track->command = {Command::Kind::PickWidthShare};
        track->slider = SliderRange{.value = page.width_share(),
                                    .min = kWidthShareMin,
                                    .max = kWidthShareMax,
                                    .step = kWidthShareStep,
                                    .page = 2 * kWidthShareStep};
    }
    auto after = at("every_box");
    if (after != controls.end()) {
        after = controls.insert(after + 1, card(kAppsCard, true));
        controls.insert(after + 1, card(kFoldersCard, true));
    }
    after = at("full_switch");
    if (after != controls.end()) {
        controls.insert(after + 1, card(kAdminCard, admin_card));
    }
}

}  // namespace hdb::gui
