/*
 * Drives the registered participants through saving, loading and rebuilding. Slot methods go
 * section by section through write or read, which differ only in the direction given to
 * CStateSync. restore is a separate step for after readSlot, once the fields hold the loaded
 * records.
 */
#include "script/state_participant.h"

namespace {

// The loops rely on enum order: sections numbered after Backlog stay out of slots.
constexpr SaveSection kLastSlotSection = SaveSection::Backlog;
constexpr RestorePhase kLastPhase = RestorePhase::Refresh;

}  // namespace

void CStateParticipants::reset() const {
  for (const auto& participant : participants_) participant->reset();
}

void CStateParticipants::write(CTaggedArchive& archive, SaveSection section) const {
  CStateSync sync(archive, false);
  for (const auto& participant : participants_) participant->sync(sync, section);
}

void CStateParticipants::read(CTaggedArchive& archive, SaveSection section) const {
  CStateSync sync(archive, true);
  for (const auto& participant : participants_) participant->sync(sync, section);
}

void CStateParticipants::writeSlot(CTaggedArchive& archive, bool withBacklog) const {
  for (int section = 0; section <= static_cast<int>(kLastSlotSection); ++section) {
    if (!withBacklog && static_cast<SaveSection>(section) == SaveSection::Backlog) continue;
    write(archive, static_cast<SaveSection>(section));
  }
}

void CStateParticipants::readSlot(CTaggedArchive& archive) const {
  for (int section = 0; section <= static_cast<int>(kLastSlotSection); ++section) {
    read(archive, static_cast<SaveSection>(section));
  }
}

void CStateParticipants::restore() const {
  for (int phase = 0; phase <= static_cast<int>(kLastPhase); ++phase) {
    // All participants finish one phase before the next begins, so later phases can build on
    // earlier ones.
    for (const auto& participant : participants_) participant->restore(static_cast<RestorePhase>(phase));
  }
}
