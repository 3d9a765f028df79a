#include "formula/functions/FamilySupport.h"
#include "formula/functions/Registry.h"
#include "formula/runtime/TGS.h"

namespace zepora::formula::functions {

// Drawing functions evaluate nothing: the painter reads "name=arg1,arg2,..." from the drawing list.
// The arguments end at the first empty one; no series is created for the target.
bool DrawingFamily(TGS& engine, const std::string& target, const std::string& fname, const TArgs& args)
{
    std::string text = fname + "=" + argText(args, 0);
    for (std::size_t k = 1; k < args.size() && k < 100 && !args[k].empty(); ++k)
        text += "," + args[k];
    engine.AddDrawing(std::move(text));
    return true;
}

} // namespace zepora::formula::functions
