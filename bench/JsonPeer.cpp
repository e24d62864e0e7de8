/*
 * Turns a tnbench::JobList into RapidJSON text. writeJobsJson clears the buffer, opens a top-level
 * array and passes each job to writeJob. writeJob writes the scalar members and then calls
 * writeNested for the wrapper objects, the outputs array and the environment object. Every helper
 * writes a key and its value on the one shared writer, so members appear in the order of the
 * calls.
 */
#include "bench/JsonPeer.h"

#include <rapidjson/writer.h>

#include <string>

namespace {

using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

void writeString(JsonWriter& w, const char* key, const std::string& value) {
  w.Key(key);
  // The length is passed explicitly, so a value with embedded zero bytes is written whole; the
  // size is narrowed to rapidjson's SizeType.
  w.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
}

void writeInt(JsonWriter& w, const char* key, int32_t value) {
  w.Key(key);
  w.Int(value);
}

void writeBool(JsonWriter& w, const char* key, bool value) {
  w.Key(key);
  w.Bool(value);
}

void writeNested(JsonWriter& w, const tnbench::Job& job) {
  w.Key("mac_address");
  w.StartObject();
  // Each wrapper message becomes an object with a single "value" member rather than a bare scalar.
  writeString(w, "value", job.mac().value());
  w.EndObject();
  w.Key("address");
  w.StartObject();
  writeInt(w, "value", job.address().value());
  w.EndObject();
  w.Key("outputs");
  w.StartArray();
  for (const std::string& output : job.outputs()) {
    w.String(output.data(), static_cast<rapidjson::SizeType>(output.size()));
  }
  w.EndArray();
  w.Key("environment");
  w.StartObject();
  // Each environment entry becomes a member named by its key; the key goes through c_str, so it
  // ends at its first zero byte.
  for (const auto& [name, value] : job.environment()) writeString(w, name.c_str(), value);
  w.EndObject();
}

void writeJob(JsonWriter& w, const tnbench::Job& job) {
  w.StartObject();
  writeInt(w, "id", job.id());
  writeString(w, "name", job.name());
  writeString(w, "user", job.user());
  writeString(w, "host", job.host());
  writeString(w, "scene", job.scene());
  writeString(w, "output_path", job.output_path());
  writeString(w, "renderer", job.renderer());
  writeString(w, "camera", job.camera());
  writeString(w, "frames", job.frames());
  writeString(w, "project", job.project());
  writeString(w, "department", job.department());
  writeString(w, "comment", job.comment());
  writeInt(w, "priority", job.priority());
  writeInt(w, "chunk_size", job.chunk_size());
  writeInt(w, "first_frame", job.first_frame());
  writeInt(w, "last_frame", job.last_frame());
  writeInt(w, "cpus", job.cpus());
  writeInt(w, "memory_mb", job.memory_mb());
  writeInt(w, "timeout", job.timeout());
  writeInt(w, "status", job.status());
  writeBool(w, "paused", job.paused());
  writeBool(w, "archived", job.archived());
  writeBool(w, "local_render", job.local_render());
  writeNested(w, job);
  w.EndObject();
}

}  // namespace

void writeJobsJson(const tnbench::JobList& jobs, rapidjson::StringBuffer& out) {
  // The writer appends, so clearing first leaves only this array in the buffer.
  out.Clear();
  JsonWriter w(out);
  w.StartArray();
  for (const tnbench::Job& job : jobs.jobs()) writeJob(w, job);
  w.EndArray();
}
