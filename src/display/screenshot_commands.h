#pragma once
// The screenshot commands: takess keeps a picture of the whole frame in the
// display system, savess writes it, scaled and without the bars, as a PNG
// file into the save folder.

#include <memory>
#include <string>

class CDisplaySystem;
class CModuleHost;
class CSurfaceManager;

void registerScreenshotCommands(CModuleHost& engine, CDisplaySystem& display, std::shared_ptr<CSurfaceManager> surfaces);

// The file savess writes for `file`: ".png" added when the last part of the
// name has no extension.
std::string screenshotFileName(const std::string& file);
