// Punycode (RFC 3492): the ASCII form of one label of an internationalised
// domain name.
#include "url/internal.hpp"

namespace veltrin::url::detail {

namespace {

// The standard Punycode parameters; encoder and decoder share them, or labels would not
// round-trip.
constexpr std::uint32_t kBase = 36, kTMin = 1, kTMax = 26, kSkew = 38, kDamp = 700;
constexpr std::uint32_t kInitialBias = 72, kInitialN = 128;
// Largest value delta, i, n or w may reach; any step that would pass it returns nullopt.
constexpr std::uint32_t kMax = 0x7FFFFFFF;

// Digits 0..25 map to 'a'..'z' and 26..35 to '0'..'9', so 27 gives '1'.
char digitChar(std::uint32_t d) { return static_cast<char>(d < 26 ? 'a' + d : '0' + (d - 26)); }

// Upper- and lower-case letters decode to the same digit.
std::optional<std::uint32_t> digitValue(char c) {
  if (c >= 'a' && c <= 'z') return c - 'a';
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= '0' && c <= '9') return c - '0' + 26;
  return std::nullopt;
}

// Rescales the bias after each coded code point; the first delta is damped by 700 and later ones
// only halved, and k grows by 36 per division needed.
std::uint32_t adapt(std::uint32_t delta, std::uint32_t points, bool first) {
  delta = first ? delta / kDamp : delta / 2;
  delta += delta / points;
  std::uint32_t k = 0;
  while (delta > ((kBase - kTMin) * kTMax) / 2) {
    delta /= kBase - kTMin;
    k += kBase;
  }
  return k + (kBase - kTMin + 1) * delta / (delta + kSkew);
}

// Clamps k - bias into 1..26: with bias 72, k up to 72 gives 1 and k from 98 gives 26.
std::uint32_t threshold(std::uint32_t k, std::uint32_t bias) {
  if (k <= bias) return kTMin;
  if (k >= bias + kTMax) return kTMax;
  return k - bias;
}

}  // namespace

std::optional<std::string> punycodeEncode(std::u32string_view label) {
  std::string out;
  // Basic ASCII code points are copied first, in order, followed by a '-' only when there was at
  // least one.
  for (char32_t c : label)
    if (c < 0x80) out.push_back(static_cast<char>(c));
  const std::uint32_t basic = static_cast<std::uint32_t>(out.size());
  std::uint32_t handled = basic;
  if (basic > 0) out.push_back('-');
  std::uint32_t n = kInitialN, delta = 0, bias = kInitialBias;
  while (handled < label.size()) {
    std::uint32_t m = kMax;
    for (char32_t c : label)
      if (c >= n && c < m) m = c;
    // Checks the multiplication below before it can overflow.
    if ((m - n) > (kMax - delta) / (handled + 1)) return std::nullopt;
    delta += (m - n) * (handled + 1);
    n = m;
    for (char32_t c : label) {
      // Each smaller, already-handled code point moves the insertion position on by one.
      if (c < n && ++delta == 0) return std::nullopt;
      if (c == n) {
        std::uint32_t q = delta;
        // Writes q as a variable-length number whose thresholds come from the current bias; it
        // ends at the first digit below its threshold.
        for (std::uint32_t k = kBase;; k += kBase) {
          std::uint32_t t = threshold(k, bias);
          if (q < t) break;
          out.push_back(digitChar(t + (q - t) % (kBase - t)));
          q = (q - t) / (kBase - t);
        }
        out.push_back(digitChar(q));
        bias = adapt(delta, handled + 1, handled == basic);
        delta = 0;
        ++handled;
      }
    }
    ++delta;
    ++n;
  }
  return out;
}

std::optional<std::u32string> punycodeDecode(std::string_view label) {
  std::u32string out;
  // The last '-' closes the basic part; a label with no '-' is read entirely as deltas.
  std::size_t dash = label.rfind('-');
  std::size_t start = 0;
  if (dash != std::string_view::npos) {
    for (std::size_t i = 0; i < dash; ++i) {
      if (static_cast<unsigned char>(label[i]) >= 0x80) return std::nullopt;
      out.push_back(static_cast<unsigned char>(label[i]));
    }
    start = dash + 1;
  }
  std::uint32_t n = kInitialN, i = 0, bias = kInitialBias;
  for (std::size_t pos = start; pos < label.size();) {
    std::uint32_t oldI = i, w = 1;
    for (std::uint32_t k = kBase;; k += kBase) {
      if (pos >= label.size()) return std::nullopt;
      auto digit = digitValue(label[pos++]);
      if (!digit) return std::nullopt;
      // Both checks keep i and w within kMax before they grow.
      if (*digit > (kMax - i) / w) return std::nullopt;
      i += *digit * w;
      std::uint32_t t = threshold(k, bias);
      if (*digit < t) break;
      if (w > kMax / (kBase - t)) return std::nullopt;
      w *= kBase - t;
    }
    std::uint32_t count = static_cast<std::uint32_t>(out.size()) + 1;
    // count is the length after this insertion, so i / count raises n and i % count is the
    // position.
    bias = adapt(i - oldI, count, oldI == 0);
    if (i / count > kMax - n) return std::nullopt;
    n += i / count;
    i %= count;
    // Rejects values beyond Unicode, surrogates, and values below 0x80, which belong in the basic
    // part.
    if (n > 0x10FFFF || (n >= 0xD800 && n <= 0xDFFF) || n < 0x80) return std::nullopt;
    out.insert(out.begin() + i, static_cast<char32_t>(n));
    ++i;
  }
  return out;
}

}  // namespace veltrin::url::detail
