// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/mail/MailMime.h"

#include <gmime/gmime.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <optional>
#include <system_error>

#include "base/WholeFile.h"
#include "platform/mail/MailText.h"

namespace vx::platform {

namespace {

void initGMime() {
    static std::once_flag once;
    std::call_once(once, [] { g_mime_init(); });
}

// GObject references released at the end of the scope.
template <typename T>
struct Ref {
    T* p;
    explicit Ref(T* object) : p(object) {}
    ~Ref() {
        if (p) g_object_unref(p);
    }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
};

// A header value stays on its own line whatever the text holds.
std::string oneLine(const std::string& text) {
    std::string out = ensureUtf8(text);
    std::ranges::replace_if(
        out, [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return out;
}

std::pair<const char*, const char*> contentTypeFor(const std::string& displayName) {
    std::string ext = std::filesystem::path(displayName).extension().string();
    std::ranges::transform(ext, ext.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext == ".rtf") return {"application", "rtf"};
    if (ext == ".csv") return {"text", "csv"};
    if (ext == ".ini" || ext == ".txt") return {"text", "plain"};
    if (ext == ".html" || ext == ".htm") return {"text", "html"};
    return {"application", "octet-stream"};
}

Status addAddresses(GMimeMessage* message, const MailItem& item, RecipientType type,
                    GMimeAddressType header) {
    InternetAddressList* list = g_mime_message_get_addresses(message, header);
    for (const auto& address : item.handOffAddresses(type)) {
        const std::string text = oneLine(address);
        Ref<InternetAddressList> parsed(internet_address_list_parse(nullptr, text.c_str()));
        if (!parsed.p || internet_address_list_length(parsed.p) == 0) {
            return Status::failure(StatusKind::Invalid, "\"" + address + "\" is not a mail address");
        }
        internet_address_list_append(list, parsed.p);
    }
    return Status::ok();
}

// An attachment that went between the look and the read is not left out unseen.
Result<std::string> readFile(const std::filesystem::path& path) {
    Result<std::optional<std::string>> read = readWholeFile(path);
    if (!read) return read.status();
    if (!*read)
        return Status::failure(StatusKind::NotFound, "Cannot read \"" + path.string() + "\": it is gone");
    return std::move(**read);
}

}  // namespace

Result<std::string> buildMimeMessage(const MailItem& item) {
    initGMime();
    Ref<GMimeMessage> mail(g_mime_message_new(TRUE));

    for (auto [type, header] : {std::pair{RecipientType::To, GMIME_ADDRESS_TYPE_TO},
                                std::pair{RecipientType::Copy, GMIME_ADDRESS_TYPE_CC},
                                std::pair{RecipientType::BlindCopy, GMIME_ADDRESS_TYPE_BCC}}) {
        if (Status s = addAddresses(mail.p, item, type, header); !s) return s;
    }
    g_mime_message_set_subject(mail.p, oneLine(item.subject()).c_str(), "utf-8");
    GDateTime* now = g_date_time_new_now_local();
    g_mime_message_set_date(mail.p, now);
    g_date_time_unref(now);
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) != 0 || host[0] == '\0')
        std::snprintf(host, sizeof host, "localhost");
    char* id = g_mime_utils_generate_message_id(host);
    g_mime_message_set_message_id(mail.p, id);
    g_free(id);
    GMimeObject* top = GMIME_OBJECT(mail.p);
    if (item.importance() == MailImportance::High) {
        g_mime_object_set_header(top, "Importance", "high", nullptr);
        g_mime_object_set_header(top, "X-Priority", "1", nullptr);
    } else if (item.importance() == MailImportance::Low) {
        g_mime_object_set_header(top, "Importance", "low", nullptr);
        g_mime_object_set_header(top, "X-Priority", "5", nullptr);
    }

    Ref<GMimeMultipart> mixed(g_mime_multipart_new_with_subtype("mixed"));
    Ref<GMimeTextPart> body(g_mime_text_part_new_with_subtype("html"));
    g_mime_text_part_set_text(body.p, ensureUtf8(item.htmlBody()).c_str());
    // The body is often one long line: a 7-bit encoding keeps it within the line limits of mail.
    g_mime_part_set_content_encoding(
        GMIME_PART(body.p),
        g_mime_part_get_best_content_encoding(GMIME_PART(body.p), GMIME_ENCODING_CONSTRAINT_7BIT));
    g_mime_multipart_add(mixed.p, GMIME_OBJECT(body.p));

    for (const auto& attachment : item.attachments()) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(attachment.source, ec)) continue;  // left out, as at display
        const Result<std::string> read = readFile(attachment.source);
        if (!read) return read.status();
        const std::string& bytes = *read;
        const auto [type, subtype] = contentTypeFor(attachment.displayName);
        Ref<GMimePart> part(g_mime_part_new_with_type(type, subtype));
        GByteArray* array = g_byte_array_new();
        g_byte_array_append(array, reinterpret_cast<const guint8*>(bytes.data()),
                            static_cast<guint>(bytes.size()));
        Ref<GMimeStream> stream(g_mime_stream_mem_new_with_byte_array(array));  // takes the array
        Ref<GMimeDataWrapper> content(
            g_mime_data_wrapper_new_with_stream(stream.p, GMIME_CONTENT_ENCODING_DEFAULT));
        g_mime_part_set_content(part.p, content.p);
        g_mime_part_set_content_encoding(part.p, GMIME_CONTENT_ENCODING_BASE64);
        g_mime_object_set_disposition(GMIME_OBJECT(part.p), GMIME_DISPOSITION_ATTACHMENT);
        g_mime_part_set_filename(part.p, oneLine(attachment.displayName).c_str());
        g_mime_multipart_add(mixed.p, GMIME_OBJECT(part.p));
    }
    g_mime_message_set_mime_part(mail.p, GMIME_OBJECT(mixed.p));

    char* text = g_mime_object_to_string(top, nullptr);
    std::string message = text ? text : "";
    g_free(text);
    return message;
}

}  // namespace vx::platform
