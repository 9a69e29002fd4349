/*
 * Creates an instance of the target class and copies onto it the source's property values, matched
 * by name.
 */
#include "HelperConverter.h"

std::unique_ptr<TObject> Converter::Convert(const TObject& source, const TClassInfo& target) {
    std::unique_ptr<TObject> object = THelperRtti::CreateObject(&target);
    THelperRtti::SetPropValues(object.get(), THelperRtti::GetPropValues(&source));
    return object;
}
