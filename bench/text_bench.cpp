// Text operations that run on every label and window title.
#include <benchmark/benchmark.h>

#include <string>

#include "text/ratio.h"
#include "text/trim.h"
#include "text/unicode.h"
#include "text/utf.h"

namespace {

using namespace hdb::text;

// The matching key of names and labels: lower case, "đ" as "d", accents
// removed, every run of other than letters and numbers one space.
std::string matching_key(std::string_view text) {
    std::u32string decomposed = nfd(to_lower(to_u32(text)));
    std::u32string key;
    key.reserve(decomposed.size());
    bool pending_space = false;
    for (char32_t c : decomposed) {
        if (c == U'đ') {
            c = U'd';
        }
        if (category(c) == Category::Mn) {
            continue;
        }
        if (!is_alnum(c)) {
            pending_space = !key.empty();
            continue;
        }
        if (pending_space) {
            key.push_back(U' ');
            pending_space = false;
        }
        key.push_back(c);
    }
    return to_utf8(key);
}

void BM_MatchingKeyOfVietnameseTitle(benchmark::State& state) {
    const std::string title = "Trình quản lý tác vụ — Đăng ký tài khoản người dùng (64-bit)";
    for (auto _ : state) {
        benchmark::DoNotOptimize(matching_key(title));
    }
}
BENCHMARK(BM_MatchingKeyOfVietnameseTitle);

std::u32string repeat_to(std::u32string_view piece, std::size_t size) {
    std::u32string out;
    while (out.size() < size) {
        out += piece;
    }
    out.resize(size);
    return out;
}

void BM_RatioOfTwo200CharacterTexts(benchmark::State& state) {
    const std::u32string a = repeat_to(U"mở tệp tài liệu trong thư mục người dùng, lưu lại ", 200);
    const std::u32string b = repeat_to(U"mở thư mục tài liệu của người dùng rồi lưu tệp mới ", 200);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ratio(a, b));
    }
}
BENCHMARK(BM_RatioOfTwo200CharacterTexts);

}  // namespace
