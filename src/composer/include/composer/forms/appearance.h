#pragma once

#include "composer/forms/formFields.h"

#include <string>
#include <string_view>

// The drawn faces of form widgets: content stream texts in the widget's own space, whose
// lower left corner is (0, 0) and whose upper right is the widget's width and height.
namespace pagrino::forms {

// The fill colour's operator and the stroke colour's ("0.00 0.50 1.00 rg").
void AppendColor(std::string& buf, SimpleColor c, std::string_view op);

// The widget's background and border, as viewers draw them from its appearance
// characteristics.
std::string Frame(const FormField& f, double w, double h);

// A text, date or combo box showing text in the field's font, clipped to the field within the
// border. fontRes names the font in the appearance's resources.
std::string TextFace(const FormField& f, std::string_view text, std::string_view fontRes, double w,
                     double h);
// A list box: the options from the top, the chosen ones on a highlight.
std::string ListFace(const FormField& f, std::string_view fontRes, double w, double h);
// A check box or radio button in its on state: the frame and the ZapfDingbats glyph.
std::string ButtonOnFace(const FormField& f, char glyph, std::string_view zapfRes, double w,
                         double h);

} // namespace pagrino::forms
