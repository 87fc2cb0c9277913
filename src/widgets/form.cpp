/*
 * Validates or saves each added field in turn.
 */
#include "widgets/form.h"

namespace kavrel {

bool Form::validate()
{
    bool ok = true;
    for (FormField* f : fields_)
        ok = f->validate() && ok;
    return ok;
}

void Form::save()
{
    for (FormField* f : fields_)
        f->save();
}

} // namespace kavrel
