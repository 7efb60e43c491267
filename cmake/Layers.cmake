# The system's own logic, lowest layer first, each library naming the layers it builds on. Nothing
# links a layer above it. The desktop and the browser builds both read this list; each defines
# cueplay_layer as its own way of making a folder's library.

cueplay_layer(cueplay_core core DEPS cueplay_platform)
cueplay_layer(cueplay_content_schema content/schema DEPS cueplay_core)
cueplay_layer(cueplay_scoring scoring DEPS cueplay_core)
cueplay_layer(cueplay_content_loading content/loading DEPS cueplay_content_schema cueplay_scoring)
cueplay_layer(cueplay_lms lms DEPS cueplay_scoring cueplay_content_loading)
# The loading / error overlay is used by every long operation, from content loading up to the
# screens, so it sits low, apart from the rest of screens/.
cueplay_layer(cueplay_screens_overlay screens/overlay DEPS cueplay_core)
# The skin's values and the small screen utilities every layer above may paint with; the scene
# skinners that apply a skin to whole scenes sit higher, in skin/.
cueplay_layer(cueplay_skin_base skin/base DEPS cueplay_content_schema)
cueplay_layer(cueplay_widgets widgets DEPS cueplay_content_schema cueplay_skin_base)
cueplay_layer(cueplay_video video DEPS cueplay_widgets cueplay_screens_overlay)
# The activity screen's shell: the screen singletons activities put their questions on.
cueplay_layer(cueplay_playback_shell playback/shell DEPS cueplay_video cueplay_scoring)
cueplay_layer(cueplay_activities activities DEPS cueplay_playback_shell cueplay_content_loading)
# The module loader builds a module's activities from its lesson, so it sits above them.
cueplay_layer(cueplay_module_loader content/loading/modules DEPS cueplay_activities cueplay_screens_overlay)
# The interactive controller runs a built module's activities.
cueplay_layer(cueplay_playback playback DEPS cueplay_module_loader cueplay_lms)
cueplay_layer(cueplay_skin skin DEPS cueplay_playback)
cueplay_layer(cueplay_screens screens DEPS cueplay_skin)
# Scene builders wire everything together, so they come last.
cueplay_layer(cueplay_scenes screens/scenes DEPS cueplay_screens)
