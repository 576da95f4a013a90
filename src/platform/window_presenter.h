#pragma once
// How a window shows software-composed frames, and the CPU copy of the
// last frame that captures read. The way to the screen is chosen on the
// first frame: nothing at all on the off-screen drivers, the window's own
// surface (shared memory with the X server, no GL) where there is no GPU or
// the game asks for software rendering, and a GL renderer with one
// streaming texture where GL runs on a GPU.

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/page_memory.h"
#include "platform/window.h"

struct platform::CPlatformWindow::Presenter {
  enum class Path { Unchosen, Kept, Surface, Renderer };

  Presenter() = default;
  ~Presenter();
  Presenter(const Presenter&) = delete;
  Presenter& operator=(const Presenter&) = delete;

  // Keeps the frame and shows it; false (and nothing shown) when it equals
  // the frame kept.
  bool show(SDL_Window* window, const uint32_t* pixels, int width, int height, int pitch);
  // Shows the frame kept.
  void display(SDL_Window* window);

  Path path = Path::Unchosen;
  std::string why;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int textureWidth = 0;
  int textureHeight = 0;

  std::vector<uint32_t, TPageAllocator<uint32_t>> frame;
  int frameWidth = 0;
  int frameHeight = 0;
  // The window surface whose pages were mapped ahead of the first copy.
  SDL_Surface* prefaulted = nullptr;

 private:
  void choosePath(SDL_Window* window);
  void displayOnSurface(SDL_Window* window);
  void displayWithRenderer();
  // Texture of the frame's size; true when it cannot be made.
  [[nodiscard]] bool prepareTexture(int width, int height);
};
