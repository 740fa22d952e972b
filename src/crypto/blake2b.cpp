#include "crypto/blake2b.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace hdb::crypto {

namespace {

constexpr std::array<std::uint64_t, 8> kIv = {
    0x6a09e667f3bcc908, 0xbb67ae8584caa73b, 0x3c6ef372fe94f82b, 0xa54ff53a5f1d36f1,
    0x510e527fade682d1, 0x9b05688c2b3e6c1f, 0x1f83d9abfb41bd6b, 0x5be0cd19137e2179,
};

constexpr std::uint8_t kSigma[12][16] = {
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
    {14, 10, 4, 8, 9, 15, 13, 6, 1, 12, 0, 2, 11, 7, 5, 3},
    {11, 8, 12, 0, 5, 2, 15, 13, 10, 14, 3, 6, 7, 1, 9, 4},
    {7, 9, 3, 1, 13, 12, 11, 14, 2, 6, 5, 10, 4, 0, 15, 8},
    {9, 0, 5, 7, 2, 4, 10, 15, 14, 1, 11, 12, 6, 8, 3, 13},
    {2, 12, 6, 10, 0, 11, 8, 3, 4, 13, 7, 5, 15, 14, 1, 9},
    {12, 5, 1, 15, 14, 13, 4, 10, 0, 7, 6, 3, 9, 2, 8, 11},
    {13, 11, 7, 14, 12, 1, 3, 9, 5, 0, 15, 4, 8, 6, 2, 10},
    {6, 15, 14, 9, 11, 3, 0, 8, 12, 2, 13, 7, 1, 4, 10, 5},
    {10, 2, 8, 4, 7, 6, 1, 5, 15, 11, 9, 14, 3, 12, 13, 0},
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
    {14, 10, 4, 8, 9, 15, 13, 6, 1, 12, 0, 2, 11, 7, 5, 3},
};

constexpr std::uint64_t rotr(std::uint64_t x, int n) {
    return (x >> n) | (x << (64 - n));
}

std::uint64_t load_le64(const std::uint8_t* p) {
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i) {
        v = (v << 8) | p[i];
    }
    return v;
}

inline void mix(std::uint64_t* v, int a, int b, int c, int d, std::uint64_t x, std::uint64_t y) {
    v[a] = v[a] + v[b] + x;
    v[d] = rotr(v[d] ^ v[a], 32);
    v[c] = v[c] + v[d];
    v[b] = rotr(v[b] ^ v[c], 24);
    v[a] = v[a] + v[b] + y;
    v[d] = rotr(v[d] ^ v[a], 16);
    v[c] = v[c] + v[d];
    v[b] = rotr(v[b] ^ v[c], 63);
}

}  // namespace

Blake2b::Blake2b(size_t digest_size, std::string_view key) : digest_size_(digest_size) {
    if (digest_size == 0 || digest_size > kMaxDigestSize) {
        throw std::invalid_argument("BLAKE2b digest size must be 1 to 64 bytes");
    }
    if (key.size() > kMaxKeySize) {
        throw std::invalid_argument("BLAKE2b key must be at most 64 bytes");
    }
    h_ = kIv;
    h_[0] ^= 0x01010000 ^ (key.size() << 8) ^ digest_size;
    if (!key.empty()) {
        // The key is hashed as a first block of its own, zero-padded.
        std::memcpy(buffer_.data(), key.data(), key.size());
        buffered_ = kBlockSize;
    }
}

void Blake2b::update(std::span<const std::uint8_t> bytes) {
    const std::uint8_t* p = bytes.data();
    size_t n = bytes.size();
    // The last block is held back: it must be compressed with the final flag.
    while (n > 0) {
        if (buffered_ == kBlockSize) {
            compress(buffer_.data(), false);
            buffered_ = 0;
        }
        if (buffered_ == 0) {
            for (; n > kBlockSize; p += kBlockSize, n -= kBlockSize) {
                compress(p, false);
            }
        }
        const size_t take = std::min(n, kBlockSize - buffered_);
        std::memcpy(buffer_.data() + buffered_, p, take);
        buffered_ += take;
        p += take;
        n -= take;
    }
}

void Blake2b::update(std::string_view bytes) {
    update(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

std::string Blake2b::finish() {
    std::memset(buffer_.data() + buffered_, 0, kBlockSize - buffered_);
    compress(buffer_.data(), true);
    std::string digest(digest_size_, '\0');
    for (size_t i = 0; i < digest_size_; ++i) {
        digest[i] = static_cast<char>(h_[i / 8] >> (8 * (i % 8)));
    }
    return digest;
}

void Blake2b::compress(const std::uint8_t* block, bool last) {
    // The counter covers the block's real bytes only (the buffered tail).
    const std::uint64_t added = last ? buffered_ : kBlockSize;
    t_[0] += added;
    if (t_[0] < added) {
        ++t_[1];
    }
    std::uint64_t m[16];
    for (int i = 0; i < 16; ++i) {
        m[i] = load_le64(block + 8 * i);
    }
    std::uint64_t v[16];
    for (int i = 0; i < 8; ++i) {
        v[i] = h_[i];
        v[i + 8] = kIv[i];
    }
    v[12] ^= t_[0];
    v[13] ^= t_[1];
    if (last) {
        v[14] = ~v[14];
    }
    for (const auto& s : kSigma) {
        mix(v, 0, 4, 8, 12, m[s[0]], m[s[1]]);
        mix(v, 1, 5, 9, 13, m[s[2]], m[s[3]]);
        mix(v, 2, 6, 10, 14, m[s[4]], m[s[5]]);
        mix(v, 3, 7, 11, 15, m[s[6]], m[s[7]]);
        mix(v, 0, 5, 10, 15, m[s[8]], m[s[9]]);
        mix(v, 1, 6, 11, 12, m[s[10]], m[s[11]]);
        mix(v, 2, 7, 8, 13, m[s[12]], m[s[13]]);
        mix(v, 3, 4, 9, 14, m[s[14]], m[s[15]]);
    }
    for (int i = 0; i < 8; ++i) {
        h_[i] ^= v[i] ^ v[i + 8];
    }
}

std::string blake2b(std::string_view bytes, size_t digest_size, std::string_view key) {
    return blake2b(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                   digest_size, key);
}

std::string blake2b(std::span<const std::uint8_t> bytes, size_t digest_size, std::string_view key) {
    Blake2b hash(digest_size, key);
    hash.update(bytes);
    return hash.finish();
}

}  // namespace hdb::crypto
