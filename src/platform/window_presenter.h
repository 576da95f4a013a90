#pragma once
// How a window shows software-composed frames: an SDL renderer with one
// streaming texture, made on the first present, and the CPU copy of the
// last frame that captures read.

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/window.h"

struct platform::CPlatformWindow::Presenter {
  Presenter() = default;
  ~Presenter();
  Presenter(const Presenter&) = delete;
  Presenter& operator=(const Presenter&) = delete;

  // Keeps the frame, then shows it when a renderer can be had.
  void show(SDL_Window* window, const uint32_t* pixels, int width, int height, int pitch);
  // Shows the frame kept.
  void display(SDL_Window* window);
  // Texture of the frame's size; true when it cannot be made.
  [[nodiscard]] bool prepareTexture(int width, int height);

  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int textureWidth = 0;
  int textureHeight = 0;
  // The renderer could not be made: frames are only kept, never shown.
  bool unavailable = false;

  std::vector<uint32_t> frame;
  int frameWidth = 0;
  int frameHeight = 0;
};
