#!/usr/bin/python3
"""Writes random text pairs with difflib's similarity ratio, one per line:
a TAB b TAB repr(ratio). Fixed seed, so the file is the same on every build."""

import difflib
import random
import sys

ALPHABETS = [
    "ab",
    "abcde ",
    "abcdefghijklmnopqrstuvwxyz     ",
    "aăâbcdđeêghiklmnoôơpqrstuưvxyàáảãạằắẳẵặầấẩẫậèéẻẽẹềếểễệìíỉĩịòóỏõọồốổỗộờớởỡợùúủũụừứửữựỳýỷỹỵ ",
]
VIETNAMESE_WORDS = ["Trình", "quản", "lý", "tác", "vụ", "Cài", "đặt", "tài", "liệu", "mở",
                    "tệp", "lưu", "thư", "mục", "người", "dùng", "bảo", "mật", "Đăng", "ký"]


def random_text(rng, length):
    if rng.random() < 0.25:
        words = [rng.choice(VIETNAMESE_WORDS) for _ in range(length // 4 + 1)]
        return " ".join(words)[:length]
    alphabet = rng.choice(ALPHABETS)
    return "".join(rng.choice(alphabet) for _ in range(length))


def mutate(rng, text):
    chars = list(text)
    for _ in range(rng.randint(0, max(1, len(chars) // 5))):
        op = rng.random()
        pos = rng.randint(0, len(chars))
        if op < 0.4 and chars:
            del chars[min(pos, len(chars) - 1)]
        elif op < 0.8:
            chars.insert(pos, rng.choice("xyz ăệ"))
        elif chars:
            chars[min(pos, len(chars) - 1)] = rng.choice("abc")
    return "".join(chars)


def main():
    rng = random.Random(20261219)
    lines = []
    for n in range(1500):
        length = rng.choice([0, 1, 2, 5, 10, 30, 80, 150, 199, 200, 250, 400])
        a = random_text(rng, rng.randint(0, length))
        b = mutate(rng, a) if rng.random() < 0.6 else random_text(rng, rng.randint(0, length))
        if rng.random() < 0.5:
            a, b = b, a
        ratio = difflib.SequenceMatcher(None, a, b).ratio()
        lines.append(f"{a}\t{b}\t{ratio!r}\n")
    with open(sys.argv[1], "w", encoding="utf-8", newline="\n") as f:
        f.writelines(lines)


if __name__ == "__main__":
    main()
