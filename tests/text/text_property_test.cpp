// The text style: its parameters, its comma string and its save-data form.

#include "text/text_property.h"

#include <gtest/gtest.h>

#include "storage/tagged_archive.h"

namespace {

// The string is key,value pairs joined by commas, in a fixed order. style comes last and has no
// words by default, so the text ends in a bare comma.
constexpr const char* kDefaultString =
    "font,left,0,top,0,width,640,height,480,entirealpha,255,entireanchorx,0,entireanchory,0,entirerotate,0,alpha,"
    "255,rotate,0,size,24,rubysize,8,spacetop,0,spacemiddle,0,spacebottom,0,kerning,0,rubykerning,0,entirexscale,"
    "100,entireyscale,100,xscale,100,yscale,100,color,0xFFFFFF,shadowcolor,0x0,outlinecolor,0x0,face,ＭＳ "
    "ゴシック,rubyface,ＭＳ ゴシック,anchorcenter,1,visible,1,vertical,0,hung,1,layermode,normal,align,left,style,";

// Takes the style by value, so the caller's object stays as it was. Passing an earlier result as
// the base shows what a later parse leaves alone.
CTextLayerProperty parsed(const TScriptParameters& parameters, CTextLayerProperty style = CTextLayerProperty::defaults(2)) {
  style.parse(parameters);
  return style;
}

TEST(TextProperty, DefaultStyleStringIsExact) {
  EXPECT_EQ(CTextLayerProperty::defaults(2).styleString(), kDefaultString);
  // A Shift_JIS game holds the face in its own encoding.
  const std::string sjis = CTextLayerProperty::defaults(0).face;
  EXPECT_EQ(sjis, "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e");
}

TEST(TextProperty, ParametersConvertAsScriptsWriteThem) {
  const CTextLayerProperty s = parsed({{"size", "300"}, {"xscale", "150"}, {"yscale", "-50"}, {"color", "ff0000"},
                                       {"shadowcolor", "0xFF0000"}, {"left", " -12px"}, {"top", "abc"},
                                       {"vertical", "2"}, {"hung", "0"}, {"face", "x,y"}});
  // Only the low eight bits of size are kept: 300 - 256 = 44.
  EXPECT_EQ(s.size, 44);
  // Scales are given in percent and held as 16.16 fixed point: 150 % is 1.5 * 0x10000 = 0x18000,
  // and -50 % is -0x8000.
  EXPECT_EQ(s.xscale, 0x18000);
  EXPECT_EQ(s.yscale, -0x8000);
  EXPECT_EQ(s.color, 0xFF0000u);
  EXPECT_EQ(s.shadowcolor, 0xFF0000u);
  // Leading blanks and trailing letters are ignored; text without a number gives 0.
  EXPECT_EQ(s.left, -12);
  EXPECT_EQ(s.top, 0);
  EXPECT_TRUE(s.vertical);
  EXPECT_FALSE(s.hung);
  EXPECT_EQ(s.face, "x,y");
  const std::string text = s.styleString();
  // Writing turns the fixed-point scales back into percent, sign included, and gives colours the
  // 0x prefix whether or not the script wrote it.
  EXPECT_NE(text.find(",xscale,150,yscale,-50,"), std::string::npos) << text;
  EXPECT_NE(text.find(",color,0xFF0000,shadowcolor,0xFF0000,"), std::string::npos) << text;
}

TEST(TextProperty, WordsAndStyleBits) {
  CTextLayerProperty s = parsed({{"style", "shadow,bold,nonsense,,outline_shadow"}, {"layermode", "screen"},
                                 {"align", "equalize"}});
  // The list is split at commas; unknown and empty words are skipped without dropping the words
  // after them.
  EXPECT_EQ(s.style, CTextLayerProperty::kShadow | CTextLayerProperty::kBold | CTextLayerProperty::kOutline);
  EXPECT_EQ(s.layermode, 4);
  EXPECT_EQ(s.align, 3);
  // Unknown words leave the fields; an empty style clears every bit.
  s = parsed({{"layermode", "dissolve"}, {"align", "justify"}, {"style", ""}}, s);
  EXPECT_EQ(s.layermode, 4);
  EXPECT_EQ(s.align, 3);
  EXPECT_EQ(s.style, 0u);

  s.style = CTextLayerProperty::kShadow | CTextLayerProperty::kBold;
  const std::string text = s.styleString();
  // The comma between two style words is escaped with a backslash, so it cannot be taken for the
  // end of a pair. The tail is 19 characters long: 7 for ",style,", 6 for "shadow", 2 for the
  // escaped comma and 4 for "bold".
  EXPECT_EQ(text.substr(text.size() - 19), ",style,shadow\\,bold");
  // Values without a word leave their pair out.
  s.layermode = 3;
  s.align = 7;
  const std::string odd = s.styleString();
  EXPECT_EQ(odd.find("layermode"), std::string::npos);
  EXPECT_EQ(odd.find("align"), std::string::npos);
}

TEST(TextProperty, SaveDataRoundTrip) {
  // Uses values away from the defaults, among them an empty rubyface and a negative scale, so that
  // a field lost on the way shows up as a difference.
  CFontProperty written(parsed({{"size", "31"}, {"face", "title"}, {"rubyface", ""}, {"color", "123456"},
                                {"xscale", "-75"}, {"style", "italic,strikeout"}, {"vertical", "1"}}));
  CTaggedArchive out;
  written.serialize(out);
  out.finish();
  CTaggedArchive in;
  in.attach(out.buffer());
  CFontProperty read;
  read.deserialize(in);
  // The casts select the comparison of the CTextLayerProperty part.
  EXPECT_EQ(static_cast<const CTextLayerProperty&>(read), static_cast<const CTextLayerProperty&>(written));
}

}  // namespace
