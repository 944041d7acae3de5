// The files of one movie that stay open across its tags: sound and video
// streams until their timeline ends, fonts until the movie does. One bound
// holds them all, the one that the run's limit on open files counts on.
#ifndef ZORBX_WALK_OPENFILES_HPP
#define ZORBX_WALK_OPENFILES_HPP

#include "output/FileError.hpp"

class OpenFiles {
 public:
  // A place for one more file; false when kMostMediaFilesOpen are open.
  bool Take() {
    if (open_ >= kMostMediaFilesOpen) {
      return false;
    }
    ++open_;
    return true;
  }
  // Gives back the place of a file closed or given up.
  void Give() { --open_; }

 private:
  int open_ = 0;
};

#endif  // ZORBX_WALK_OPENFILES_HPP
