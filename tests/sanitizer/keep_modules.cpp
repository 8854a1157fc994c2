// Preloaded into the sanitized test programs: shared libraries are never unloaded, so the
// leak check at exit still scans the memory they point to (the GL driver's, unloaded at
// SDL_Quit, would otherwise read as leaked) and can name them in a stack.

extern "C" int dlclose(void*) {
  return 0;
}
