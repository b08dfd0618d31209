/*
 * Renders the introspection XML of an object of a served class: one method element per member of
 * the ClassDefinition with typed in arguments and an optional out result, then Release, then the
 * standard Introspectable and Peer interfaces. The class interface written here has the shape
 * parseMemberTable reads back on the client side.
 */
#include "runtime/clientobj/object_xml.h"

namespace orvelix::clientobj {
namespace {

std::string arg(const std::string& name, ValueType type, const char* direction) {
  return "      <arg name=\"" + name + "\" type=\"" + std::string(1, signatureCode(type)) +
         "\" direction=\"" + direction + "\"/>\n";
}

// Names the arguments the way a reader of the description expects them.
std::string argumentName(const std::string& member, std::size_t i, std::size_t count) {
  // Names depend on the prefix: put_X(i, v) gets index1 and value, get_X(i) gets index1, and a
  // method M(a, b) gets arg1 and arg2.
  const bool put = member.rfind(kPutPrefix, 0) == 0;
  const bool property = put || member.rfind(kGetPrefix, 0) == 0;
  if (put && i + 1 == count) return "value";
  return (property ? "index" : "arg") + std::to_string(i + 1);
}

}  // namespace

std::string objectXml(const ClassDefinition& definition) {
  std::string xml =
      "<!DOCTYPE node PUBLIC \"-//freedesktop//DTD D-BUS Object Introspection 1.0//EN\"\n"
      " \"http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd\">\n"
      "<node>\n  <interface name=\"" + objectInterface(definition.className()) + "\">\n";
  for (const auto& [name, member] : definition.members()) {
    xml += "    <method name=\"" + name + "\">\n";
    for (std::size_t i = 0; i < member.arguments.size(); ++i) {
      xml += arg(argumentName(name, i, member.arguments.size()), member.arguments[i], "in");
    }
    // The result arg is written after all in arguments, marked direction "out".
    if (member.result) xml += arg("result", *member.result, "out");
    xml += "    </method>\n";
  }
  // Release is always added as a method without arguments, after the class's own members.
  xml += "    <method name=\"" + std::string(kRelease) + "\"/>\n  </interface>\n"
         "  <interface name=\"org.freedesktop.DBus.Introspectable\">\n"
         "    <method name=\"Introspect\">\n"
         "      <arg name=\"xml_data\" type=\"s\" direction=\"out\"/>\n"
         "    </method>\n  </interface>\n"
         "  <interface name=\"org.freedesktop.DBus.Peer\">\n"
         "    <method name=\"Ping\"/>\n"
         "    <method name=\"GetMachineId\">\n"
         "      <arg name=\"machine_uuid\" type=\"s\" direction=\"out\"/>\n"
         "    </method>\n  </interface>\n</node>\n";
  return xml;
}

}  // namespace orvelix::clientobj
