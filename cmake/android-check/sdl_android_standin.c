/* SDL's Android calls the game makes, for the arm64 check only: SDL's Android backend defines
   them on a phone. */
void *SDL_AndroidGetJNIEnv(void) { return 0; }
void *SDL_AndroidGetActivity(void) { return 0; }
const char *SDL_AndroidGetInternalStoragePath(void) { return 0; }
