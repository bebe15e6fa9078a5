#include "ProtoMessageUtil.h"

#include <functional>
#include <string_view>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/unknown_field_set.h>
#include <google/protobuf/util/json_util.h>
#include <google/protobuf/util/message_differencer.h>

namespace zantrel {

namespace {

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using google::protobuf::Reflection;
using google::protobuf::UnknownField;
using google::protobuf::UnknownFieldSet;

std::size_t Mix(std::size_t seed, std::size_t value) {
    return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

std::size_t HashOfValue(const Message& message, const FieldDescriptor* field, int index) {
    const Reflection* r = message.GetReflection();
    const bool repeated = field->is_repeated();
    switch (field->cpp_type()) {
        case FieldDescriptor::CPPTYPE_INT32:
            return std::hash<std::int32_t>{}(repeated ? r->GetRepeatedInt32(message, field, index)
                                                      : r->GetInt32(message, field));
        case FieldDescriptor::CPPTYPE_INT64:
            return std::hash<std::int64_t>{}(repeated ? r->GetRepeatedInt64(message, field, index)
                                                      : r->GetInt64(message, field));
        case FieldDescriptor::CPPTYPE_UINT32:
            return std::hash<std::uint32_t>{}(repeated ? r->GetRepeatedUInt32(message, field, index)
                                                       : r->GetUInt32(message, field));
        case FieldDescriptor::CPPTYPE_UINT64:
            return std::hash<std::uint64_t>{}(repeated ? r->GetRepeatedUInt64(message, field, index)
                                                       : r->GetUInt64(message, field));
        case FieldDescriptor::CPPTYPE_DOUBLE:
            return std::hash<double>{}(repeated ? r->GetRepeatedDouble(message, field, index)
                                                : r->GetDouble(message, field));
        case FieldDescriptor::CPPTYPE_FLOAT:
            return std::hash<float>{}(repeated ? r->GetRepeatedFloat(message, field, index)
                                               : r->GetFloat(message, field));
        case FieldDescriptor::CPPTYPE_BOOL:
            return std::hash<bool>{}(repeated ? r->GetRepeatedBool(message, field, index) : r->GetBool(message, field));
        case FieldDescriptor::CPPTYPE_ENUM:
            // The number as read, also one without a name.
            return std::hash<int>{}(repeated ? r->GetRepeatedEnumValue(message, field, index)
                                             : r->GetEnumValue(message, field));
        case FieldDescriptor::CPPTYPE_STRING:
            return std::hash<std::string>{}(repeated ? r->GetRepeatedString(message, field, index)
                                                     : r->GetString(message, field));
        case FieldDescriptor::CPPTYPE_MESSAGE:
            return ProtoMessageUtil::GetHashCode(repeated ? r->GetRepeatedMessage(message, field, index)
                                                          : r->GetMessage(message, field));
    }
    return 0;
}

std::size_t HashOfUnknown(const UnknownField& field) {
    std::size_t h = Mix(std::hash<int>{}(field.number()), std::hash<int>{}(field.type()));
    switch (field.type()) {
        case UnknownField::TYPE_VARINT:
            return Mix(h, std::hash<std::uint64_t>{}(field.varint()));
        case UnknownField::TYPE_FIXED32:
            return Mix(h, std::hash<std::uint32_t>{}(field.fixed32()));
        case UnknownField::TYPE_FIXED64:
            return Mix(h, std::hash<std::uint64_t>{}(field.fixed64()));
        case UnknownField::TYPE_LENGTH_DELIMITED:
            return Mix(h, std::hash<std::string>{}(field.length_delimited()));
        case UnknownField::TYPE_GROUP: {
            const UnknownFieldSet& group = field.group();
            for (int i = 0; i < group.field_count(); ++i) h = Mix(h, HashOfUnknown(group.field(i)));
            return h;
        }
    }
    return h;
}

}  // namespace

bool ProtoMessageUtil::Equals(const Message& a, const Message& b) {
    if (&a == &b) return true;
    if (a.GetDescriptor() != b.GetDescriptor()) return false;
    // Compares known fields and the unknown fields kept from parsing.
    return google::protobuf::util::MessageDifferencer::Equals(a, b);
}

std::size_t ProtoMessageUtil::GetHashCode(const Message& message) {
    std::size_t hash = 1;
    const auto* descriptor = message.GetDescriptor();
    const Reflection* r = message.GetReflection();
    for (int i = 0; i < descriptor->field_count(); ++i) {
        const FieldDescriptor* field = descriptor->field(i);
        if (field->is_repeated()) {
            std::size_t list = std::hash<int>{}(field->number());
            const int size = r->FieldSize(message, field);
            for (int k = 0; k < size; ++k) list = Mix(list, HashOfValue(message, field, k));
            hash ^= list;
        } else if (r->HasField(message, field)) {  // proto3 scalars: not at the default
            hash ^= Mix(std::hash<int>{}(field->number()), HashOfValue(message, field, 0));
        }
    }
    const UnknownFieldSet& unknown = r->GetUnknownFields(message);
    if (!unknown.empty()) {
        // Order between unknown fields does not affect equality, so it must not affect the hash.
        std::size_t fields = 0;
        for (int i = 0; i < unknown.field_count(); ++i) fields += HashOfUnknown(unknown.field(i));
        hash ^= Mix(0x756e6b6eULL, fields);
    }
    return hash;
}

std::string ProtoMessageUtil::ToString(const Message& message) {
    std::string json;
    google::protobuf::util::JsonPrintOptions options;
    if (!google::protobuf::util::MessageToJsonString(message, &json, options).ok()) return message.ShortDebugString();
    return json;
}

}  // namespace zantrel
