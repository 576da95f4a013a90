#pragma once
// The text style: everything that decides how message text looks. A text
// layer holds one as its current style (CTextLayer::CProperty names this
// type); the font stacks, the default style, the backlog and save data
// hold it as CFontProperty. Plain value type.

#include <cstdint>
#include <string>

#include "script/script_block.h"
#include "storage/serializable.h"

struct CTextLayerProperty {
  // Decoration bits of `style`.
  static constexpr std::uint32_t kSingle = 0x01;
  static constexpr std::uint32_t kShadow = 0x02;
  static constexpr std::uint32_t kOutline = 0x04;
  static constexpr std::uint32_t kBold = 0x08;
  static constexpr std::uint32_t kItalic = 0x10;
  static constexpr std::uint32_t kUnderline = 0x20;
  static constexpr std::uint32_t kStrikeout = 0x40;

  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t width = 640;
  std::int32_t height = 480;
  std::int32_t entireanchorx = 0;
  std::int32_t entireanchory = 0;
  bool anchorcenter = true;
  std::int32_t entirealpha = 255;
  std::int32_t entirexscale = 0x10000;  // 16.16
  std::int32_t entireyscale = 0x10000;
  std::int32_t entirerotate = 0;
  std::int32_t layermode = 0;
  bool visible = true;
  std::int32_t alpha = 255;
  std::int32_t xscale = 0x10000;
  std::int32_t yscale = 0x10000;
  std::int32_t rotate = 0;
  std::string face = kDefaultFace;  // in the game's encoding
  std::string rubyface = kDefaultFace;
  std::uint8_t size = 24;
  std::uint8_t rubysize = 8;
  std::int32_t spacetop = 0;
  std::int32_t spacemiddle = 0;
  std::int32_t spacebottom = 0;
  std::int32_t kerning = 0;
  std::int32_t rubykerning = 0;
  std::uint32_t color = 0xFFFFFF;  // 0xRRGGBB
  std::uint32_t shadowcolor = 0x000000;
  std::uint32_t outlinecolor = 0x000000;
  std::int32_t align = 0;  // 0 left, 1 center, 2 right, 3 equalize
  std::uint32_t style = 0;
  bool vertical = false;
  bool hung = true;

  // The default face, UTF-8 (gothic in the Japanese Windows sense).
  static constexpr const char* kDefaultFace = "ＭＳ ゴシック";

  // The field defaults, with both faces in the game's encoding.
  static CTextLayerProperty defaults(int encoding);

  // Overwrites the fields named in `parameters`; the others stay.
  void parse(const TScriptParameters& parameters);
  // "font,left,0,top,0,...,style," — the comma form of the style.
  std::string styleString() const;

  bool operator==(const CTextLayerProperty&) const = default;
};

// The style as the font stacks and save data keep it.
class CFontProperty : public CTextLayerProperty, public ISerializable {
 public:
  CFontProperty() = default;
  CFontProperty(const CTextLayerProperty& style) : CTextLayerProperty(style) {}  // NOLINT: a plain widening

  void serialize(CTaggedArchive& archive) const override;
  void deserialize(CTaggedArchive& archive) override;
};

// Script scales: whole percent to 16.16 fixed point and back, with
// truncating division (150 is 0x18000, -50 is -0x8000).
std::int32_t fixedFromPercent(std::int32_t percent);
std::int32_t percentFromFixed(std::int32_t fixed);
