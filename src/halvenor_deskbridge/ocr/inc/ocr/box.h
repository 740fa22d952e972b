#pragma once
// The records in which the program holds text found on the screen, and the
// assembly of recognised words into lines. Coordinates are real pixels of the
// image that was read, origin at its top-left corner.
#include <string>
#include <utility>
#include <vector>

namespace hdb::ocr {

// A recognised word, or any labelled rectangle of a screen image.
struct Box {
    std::string text;
    double x = 0;  // left edge
    double y = 0;  // top edge
    double w = 0;
    double h = 0;

    Box() = default;
    Box(std::string text, double x, double y, double w, double h)
        : text(std::move(text)), x(x), y(y), w(w), h(h) {}

    double cx() const { return x + w / 2; }
    double cy() const { return y + h / 2; }

    bool operator==(const Box&) const = default;
};

// One line of text: its rectangle, its text and its words in reading order.
struct Line : Box {
    std::vector<Box> words;

    Line() = default;
    Line(std::string text, double x, double y, double w, double h, std::vector<Box> words = {})
        : Box(std::move(text), x, y, w, h), words(std::move(words)) {}

    bool operator==(const Line&) const = default;
};

// A line whose rectangle is the union of `words` (not empty: throws
// std::invalid_argument) and whose text is `text`, or without it the words'
// texts joined with single blanks.
Line line_from_words(const std::vector<Box>& words);
Line line_from_words(const std::vector<Box>& words, std::string text);

// The lines with every line whose word gaps exceed max(6, 0.8 x the middle
// word height) cut into one line per word group, in place of the line.
std::vector<Line> split_lines(const std::vector<Line>& lines);

// The row band of the reading order: cy / 12, an exact half to the even
// neighbour.
long long row_band(const Box& b);

// Stable sort on (row band, left edge): the reading order of screen lines.
void sort_reading_order(std::vector<Line>& lines);

}  // namespace hdb::ocr
