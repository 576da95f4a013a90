// Parsing a large generated script, beside plain scans of the same bytes:
// memchr for line feeds and memcpy, measured in the same run. The parse
// benchmarks print x_memchr: parse time / the median memchr scan time of
// the same bytes (the goal is <= 50).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/code_page.h"
#include "support/median_time.h"
#include "platform/files.h"
#include "script/velmora_parser.h"
#include "storage/encoding.h"

namespace {

// About 12 MB of mixed text and tags in `encoding`, with labels, comments,
// control words, line feeds and escapes in the proportions of a typical
// scenario.
std::string generateScript(int encoding) {
  const std::string chunk = CCodePage::fromUtf8(
      "*scene\n"
      "[lyc id=bg file=\"bg/sky.png\" left=0 top=0]\n"
      "[font face=\"ＭＳ ゴシック\" size=24 color=0xFFFFFF]\n"
      "; a comment line that the parser skips\n"
      "「今日はいい天気ですね。」[r]\n"
      "彼女はそう言って、窓の外を見た。空は青く、雲ひとつない。@\n"
      "[if estimate=\"$f.count>3\"]\n"
      "  何度も来ているね。\\[冗談\\]// trailing comment\n"
      "[else]\n"
      "  初めてだね。\n"
      "[/if]\n"
      "[splay file=\"bgm/theme.ogg\" loop=1 volume=800][wait time=500]\n"
      "　The quick brown fox jumps over the lazy dog, again and again.[p]\n"
      "\n",
      encoding);
  std::string all;
  all.reserve((12u << 20) + chunk.size());
  while (all.size() < (12u << 20)) all += chunk;
  return all;
}

const std::string& scriptText() {
  static const std::string text = generateScript(ENCODING_UTF8);
  return text;
}

std::size_t countLineFeeds(const std::string& text) {
  std::size_t lines = 0;
  for (const char* p = text.data(); (p = static_cast<const char*>(std::memchr(p, '\n', text.data() + text.size() - p)));
       ++p)
    ++lines;
  return lines;
}

// The memchr scan of `text`, median of 21 runs.
double memchrSeconds(const std::string& text) {
  return medianSeconds(21, [&] { benchmark::DoNotOptimize(countLineFeeds(text)); });
}

void BM_MemchrLineFeeds(benchmark::State& state) {
  const std::string& text = scriptText();
  for (auto _ : state) benchmark::DoNotOptimize(countLineFeeds(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_MemchrLineFeeds)->Unit(benchmark::kMillisecond);

void BM_Memcpy(benchmark::State& state) {
  const std::string& text = scriptText();
  std::vector<char> copy(text.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), text.data(), text.size());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);

void parseInEncoding(benchmark::State& state, const std::string& text, int encoding) {
  std::size_t errors = 0;
  platform::setTextEncoding(encoding);
  std::size_t blocks = 0;
  const double baseline = memchrSeconds(text);
  // As the engine hands over the bytes it read: the parsed script shares
  // them rather than copying its texts out of them.
  const auto shared = std::make_shared<const std::string>(text);
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    CParsedScript script;
    {
      CVelmoraParser parser(nullptr);
      parser.begin(shared, encoding);
      parser.parse();
      script = parser.takeResult();
    }
    blocks = script.blocks.size();
    errors = script.errors.size();
    benchmark::DoNotOptimize(blocks);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The blocks live on in the script cache; freeing them is not parsing.
    // The allocator merges the freed chunks at its next large request: make
    // that request here, so the merge is counted with the freeing.
    state.PauseTiming();
    script = CParsedScript();
    std::vector<char> large(64 << 10);
    benchmark::DoNotOptimize(large.data());
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["blocks"] = static_cast<double>(blocks);
  state.counters["errors"] = static_cast<double>(errors);
  state.counters["memchr_ms"] = baseline * 1e3;
  state.counters["x_memchr"] = seconds / static_cast<double>(std::max<std::int64_t>(state.iterations(), 1)) / baseline;
}

void BM_ParseUtf8(benchmark::State& state) { parseInEncoding(state, scriptText(), ENCODING_UTF8); }
BENCHMARK(BM_ParseUtf8)->Unit(benchmark::kMillisecond);

void BM_ParseShiftJis(benchmark::State& state) {
  static const std::string text = generateScript(ENCODING_SHIFT_JIS);
  parseInEncoding(state, text, ENCODING_SHIFT_JIS);
}
BENCHMARK(BM_ParseShiftJis)->Unit(benchmark::kMillisecond);

}  // namespace
