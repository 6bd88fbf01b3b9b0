#pragma once
#include "engine/ui/UiNode.h"

namespace game {

/// Scene names of the widget gallery: every UI widget of the game on one scrolling page.
/// "WidgetGallery" shows the current language; the "En" and "Zh" variants switch to English
/// or Chinese for this run only; "WidgetGalleryDialog" opens the sample dialog at once.
inline constexpr const char* kWidgetGallery = "WidgetGallery";
inline constexpr const char* kWidgetGalleryEn = "WidgetGalleryEn";
inline constexpr const char* kWidgetGalleryZh = "WidgetGalleryZh";
inline constexpr const char* kWidgetGalleryDialog = "WidgetGalleryDialog";

/// The sample dialog's template object in the gallery scenes.
inline constexpr const char* kGalleryDialog = "GalleryDialog";

/// Builds the gallery into the active scene in the current language; with `openDialog` the
/// sample dialog opens as the scene starts.
void buildWidgetGallery(bool openDialog);
/// The gallery's sample dialog template "GalleryDialog".
engine::UiNode galleryDialogTemplate();


} // namespace game
