#pragma once
// The editor's page as built into the program (made from editor/page/ by
// embed_page.cmake): plain HTML, CSS and one script, no build step.
#include <string_view>

namespace vsk::editor {

extern const std::string_view kPage_editor_html;
extern const std::string_view kPage_editor_css;
extern const std::string_view kPage_editor_js;

}  // namespace vsk::editor
