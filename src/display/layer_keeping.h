#pragma once
// How the layer commands are kept for a saved game to run them again, each
// under the id of the layer it builds or changes:
//   lyc            the layer starts over: the id and the layers inside it
//                  are forgotten, then the tag is kept alone
//   anime init     the same, the frames that follow are appended
//   lydel, animedel  the id and the layers inside it are forgotten
//   lyprop         merged into the first lyprop of the id, else appended
//   lytween        appended when it never ends by itself (endless loop or
//                  yoyo) or deletes its layer; otherwise the property it
//                  ends at is merged as a lyprop
//   lytweendel     the id's lytweens are forgotten
//   lyevent        replaces the lyevent of its type (init, reset), or the
//                  disable of its type (enable, disable); reset and enable
//                  leave nothing of their own
//   anything else  appended

#include <cstdint>

class CArguments;
class CLayerReplay;

void keepLayerCommand(CLayerReplay& records, const CArguments& command);

// How often a tween runs: loop (or repeat) times, else yoyo times back and
// forth; -1 for ever.
struct CTweenRepeats {
  int32_t loops = 0;
  int32_t yoyos = 0;
};
CTweenRepeats tweenRepeats(const CArguments& command);
