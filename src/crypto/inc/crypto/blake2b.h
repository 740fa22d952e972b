#pragma once
// BLAKE2b (RFC 7693): digests of 1 to 64 bytes, optionally keyed with up to
// 64 bytes. Input and digests are raw bytes in std::string, as elsewhere in
// the program.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace hdb::crypto {

class Blake2b {
  public:
    static constexpr size_t kMaxDigestSize = 64;
    static constexpr size_t kMaxKeySize = 64;
    static constexpr size_t kBlockSize = 128;

    // Throws std::invalid_argument for a digest size outside 1..64 or a
    // longer key.
    explicit Blake2b(size_t digest_size = kMaxDigestSize, std::string_view key = {});

    void update(std::string_view bytes);
    void update(std::span<const std::uint8_t> bytes);
    // The digest of everything given so far; the object is spent afterwards.
    std::string finish();

  private:
    void compress(const std::uint8_t* block, bool last);

    std::array<std::uint64_t, 8> h_{};
    std::array<std::uint64_t, 2> t_{};  // bytes hashed so far, 128 bits
    std::array<std::uint8_t, kBlockSize> buffer_{};
    size_t buffered_ = 0;
    size_t digest_size_;
};

std::string blake2b(std::string_view bytes, size_t digest_size = Blake2b::kMaxDigestSize,
                    std::string_view key = {});
std::string blake2b(std::span<const std::uint8_t> bytes,
                    size_t digest_size = Blake2b::kMaxDigestSize, std::string_view key = {});

}  // namespace hdb::crypto
