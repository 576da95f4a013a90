/*
 * Clears a wait and moves the script position to and from a tagged archive. The wait flags and the
 * sound and layer names are not stored; serialize turns a wait or a transient mode into a state
 * that can resume, so deserialize takes both states as they come.
 */
#include "script/velmora.h"
#include "storage/tagged_archive.h"

void CVelmora::CCaret::clearWait() {
  deadline = 0;
  waitTextAppear = waitTextFinish = waitSound = waitLayer = false;
  sound.clear();
  layer.clear();
  input = false;
}

void CVelmora::CCaret::serialize(CTaggedArchive& archive) const {
  // A game saved during a wait resumes running; one saved in a transient
  // mode resumes in the state that mode interrupted.
  const bool transient = state == STATE_TRANSITION || (state >= STATE_HIDDEN && state <= 10);
  const int32_t savedState = isWaiting() ? STATE_RUNNING : transient ? previousState : state;
  // During a wait the wait state itself goes out as the previous state.
  const int32_t savedPrevious = isWaiting() ? state : previousState;
  archive.write(1, savedState);
  archive.write(2, savedPrevious);
  archive.write(3, file);
  archive.write(4, index);
  archive.write(6, pending);
  archive.write(7, static_cast<uint8_t>(input));
  archive.write(8, stored);
}

void CVelmora::CCaret::deserialize(CTaggedArchive& archive) {
  archive.read(1, state);
  archive.read(2, previousState);
  archive.read(3, file);
  archive.read(4, index);
  archive.read(5, deadline);
  archive.read(6, pending);
  uint8_t inputFlag = input;
  archive.read(7, inputFlag);
  input = inputFlag != 0;
  archive.read(8, stored);
}
