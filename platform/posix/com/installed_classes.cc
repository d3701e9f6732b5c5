#include "installed_classes.h"

#include <msxml2.h>

#include "xmldom_class.h"

namespace posix_com {

const InstalledClass installed_classes[] = {
    {OLESTR("Microsoft.XMLDOM"), &CLSID_DOMDocument, posix_xmldom::create_document},
};
const std::size_t installed_class_count = sizeof installed_classes / sizeof installed_classes[0];

}  // namespace posix_com
