#pragma once

#include "platform/core/export_macro.h"
#include "platform/core/object.h"
#include "platform/graphics/geometry.h"

namespace lxr {

class TCanvas;
class TStream;

// A picture of any kind (bitmap, metafile, icon, ...) that can draw itself onto a canvas.
class LXR_EXPORT TGraphic : public TPersistent {
 public:
  static const TClass& StaticClass();
  const TClass& ClassType() const override { return StaticClass(); }
  using inherited = TPersistent;

  virtual bool Empty() const = 0;
  // Natural size in screen pixels.
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // Draws the whole picture stretched into `rect`.
  virtual void Draw(TCanvas& canvas, const TRect& rect) const = 0;
  virtual void LoadFromStream(TStream& stream) = 0;
  virtual void SaveToStream(TStream& stream) const = 0;

  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool v) { FTransparent = v; }

 private:
  bool FTransparent = false;
};

}  // namespace lxr
