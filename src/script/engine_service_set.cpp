/*
 * Fills the five service pointers with do-nothing forms but leaves provided_ empty, so find still
 * returns null for them.
 */
#include "script/engine_service_set.h"

CEngineServices::CEngineServices()
    : text_(std::make_shared<ITextService>()),
      display_(std::make_shared<IDisplayService>()),
      sound_(std::make_shared<ISoundService>()),
      save_(std::make_shared<ISaveService>()),
      bridge_(std::make_shared<IScriptBridge>()) {}
