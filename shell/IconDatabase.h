// The icon databases of the application, one per icon size (16, 24 and 32
// pixels), made again when the display's colour depth changes. A database
// records its size and the colour depth it was built for; it caches no
// icons yet: the icon cache of the shell part will add that.
#pragma once

class IconDatabase {
public:
  explicit IconDatabase(int iconSize);
  virtual ~IconDatabase();
  int IconSize() const { return iconSize_; }
  int ColorDepth() const { return colorDepth_; }  // bits per pixel when built
private:
  int iconSize_;
  int colorDepth_;
};
