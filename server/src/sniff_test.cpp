/*
 * Feeds short samples to sniff_content_type, covering signatures, near misses and the fallback
 * types, and then checks where the inspected window ends.
 */
#include "sniff.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kalvor {
namespace {

using namespace std::string_literals;

TEST(Sniff, RecognisesTheStandardSignatures) {
  // Samples whose zero bytes matter carry the s suffix, without which the string would end at the
  // first zero. In the mp4 sample the box size 0x14 is 20, the major brand "isom" does not match,
  // and "mp41" at offset 16 does. The sample ending in "LP" starts with 34 binary bytes, so it
  // also shows that signatures are tried before the binary scan. Four zero bytes fit no signature
  // and end as octet-stream.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "text/plain; charset=utf-8"},
      {"Hello, world\n", "text/plain; charset=utf-8"},
      {"  \n<!DOCTYPE html><html>", "text/html; charset=utf-8"},
      {"<HtMl><body>", "text/html; charset=utf-8"},
      {"<p>text", "text/html; charset=utf-8"},
      {"<!-- note -->", "text/html; charset=utf-8"},
      {"<htmlx", "text/plain; charset=utf-8"},
      {"<p", "text/plain; charset=utf-8"}, // needs a terminating byte
      {"\t<?xml version=\"1.0\"?>", "text/xml; charset=utf-8"},
      {"%PDF-1.7", "application/pdf"},
      {"%!PS-Adobe-3.0", "application/postscript"},
      {"\xFE\xFF\x00\x41"s, "text/plain; charset=utf-16be"},
      {"\xFF\xFE\x41\x00"s, "text/plain; charset=utf-16le"},
      {"\xEF\xBB\xBFtext", "text/plain; charset=utf-8"},
      {"\x00\x00\x01\x00\x01\x00"s, "image/x-icon"},
      {"BM\x36\x00", "image/bmp"},
      {"GIF89a..", "image/gif"},
      {"RIFF\x10\x00\x00\x00WEBPVP8 "s, "image/webp"},
      {"\x89PNG\r\n\x1a\n\x00"s, "image/png"},
      {"\xFF\xD8\xFF\xE0", "image/jpeg"},
      {"ID3\x03", "audio/mpeg"},
      {"OggS\x00\x02"s, "application/ogg"},
      {"MThd\x00\x00\x00\x06\x00"s, "audio/midi"},
      {"RIFF\x10\x00\x00\x00WAVEfmt "s, "audio/wave"},
      {"RIFF\x10\x00\x00\x00"
       "AVI LIST"s,
       "video/avi"},
      {"\x00\x00\x00\x14"
       "ftypisom\x00\x00\x00\x00mp41"s,
       "video/mp4"},
      {"\x1A\x45\xDF\xA3\x01", "video/webm"},
      {"wOFF\x00\x01"s, "font/woff"},
      {"wOF2\x00\x01"s, "font/woff2"},
      {"\x00\x01\x00\x00\x00"s, "font/ttf"},
      {"OTTO\x00"s, "font/otf"},
      {"\x1F\x8B\x08\x00"s, "application/x-gzip"},
      {"PK\x03\x04\x14\x00"s, "application/zip"},
      {"Rar!\x1A\x07\x00"s, "application/x-rar-compressed"},
      {"\x00\x61\x73\x6D\x01\x00"s, "application/wasm"},
      {std::string(34, '\x07') + "LP", "application/vnd.ms-fontobject"},
      {"text with a \x01 control", "application/octet-stream"},
      {"\x00\x00\x00\x00"s, "application/octet-stream"},
  };
  for (const auto &[data, type] : cases)
    EXPECT_EQ(sniff_content_type(data), type) << ::testing::PrintToString(data);
}

TEST(Sniff, LooksAtTheFirst512BytesOnly) {
  // The control byte is the 513th here and goes unseen; in the next line it is the 512th, the last
  // one inspected.
  EXPECT_EQ(sniff_content_type(std::string(512, 'a') + '\x01'), "text/plain; charset=utf-8");
  EXPECT_EQ(sniff_content_type(std::string(511, 'a') + '\x01'), "application/octet-stream");
}

} // namespace
} // namespace kalvor
