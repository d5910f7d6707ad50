#include "engine/render/image.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>

#include "engine/core/asset_cache.h"
#include "engine/core/background.h"
#include "engine/render/painting_steps.h"

namespace engine {

namespace {
// A lazy picture's pixels: from the cache when it holds them, else painted and stored there.
Image makeCached(const std::string& name, const std::function<Image()>& make) {
  const AssetCache& cache = AssetCache::global();
  Image image;
  if (cache.loadImage(name, image)) return image;
  image = make();
  cache.storeImage(name, image);
  return image;
}
// Background threads painting ahead run below the frame loop's priority, so that on a busy
// machine they take only the time the frames leave.
constexpr int kAheadNiceness = 10;
// At most this many threads paint ahead: the screen they paint behind keeps its own frames.
constexpr unsigned kAheadThreads = 2;

}  // namespace

// The pictures asked for ahead: a queue shared with the painting threads, which see only the
// names and makers copied into it (never the library's entries, which the main thread may grow).
struct TextureLibrary::Ahead {
  struct Job {
    TextureId id;
    uint32_t revision;
    std::string name;
    std::function<Image()> make;
  };
  struct Done {
    TextureId id;
    uint32_t revision;
    Image image;
  };
  std::mutex mutex;
  std::condition_variable finished;  // a picture was painted
  std::deque<Job> queue;             // waiting to be painted
  std::vector<TextureId> painting;   // being painted now
  std::vector<Done> done;            // painted, not yet taken in
  std::vector<std::future<void>> workers;
  unsigned running = 0;  // workers that have not yet found the queue empty
  bool stop = false;

  // A worker: the next waiting picture until none is left. It stops counting itself as running
  // under the lock, in the same look that finds the queue empty, so a picture queued after that
  // look finds it gone and starts another.
  void work() {
    lowerThreadPriority(kAheadNiceness);
    std::unique_lock lock(mutex);
    while (true) {
      if (stop || queue.empty()) {
        --running;
        return;
      }
      Job job = std::move(queue.front());
      queue.pop_front();
      painting.push_back(job.id);
      lock.unlock();
      Image image = makeCached(job.name, job.make);
      lock.lock();
      painting.erase(std::find(painting.begin(), painting.end(), job.id));
      done.push_back({job.id, job.revision, std::move(image)});
      finished.notify_all();
    }
  }
  bool holds(TextureId id) const {
    return std::find(painting.begin(), painting.end(), id) != painting.end() ||
           std::any_of(queue.begin(), queue.end(), [id](const Job& j) { return j.id == id; }) ||
           std::any_of(done.begin(), done.end(), [id](const Done& d) { return d.id == id; });
  }
};

TextureLibrary::TextureLibrary() : ahead_(std::make_unique<Ahead>()) {}

TextureLibrary::~TextureLibrary() {
  {
    std::lock_guard lock(ahead_->mutex);
    ahead_->stop = true;
    ahead_->queue.clear();
  }
  for (std::future<void>& w : ahead_->workers) w.wait();
}

const bool TextureLibrary::kPaintsAheadHere = kHasThreads;

void TextureLibrary::paintAhead(std::span<const TextureId> ids) {
  if (!paintsAhead_) return;
  std::lock_guard lock(ahead_->mutex);
  bool added = false;
  for (TextureId id : ids) {
    if (id == 0 || id > entries_.size()) continue;
    const Entry& e = entries_[id - 1];
    if (e.painted || !e.make || ahead_->holds(id)) continue;
    ahead_->queue.push_back({id, e.revision, e.name, e.make});
    added = true;
  }
  if (!added) return;
  // Workers that ran out of pictures have ended (or are ending); start new ones up to the limit.
  std::erase_if(ahead_->workers, [](std::future<void>& w) {
    return w.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  });
  const unsigned limit = std::min(kAheadThreads, std::max(1u, hardwareWorkers() - 1));
  while (ahead_->running < std::min<size_t>(limit, ahead_->queue.size())) {
    ++ahead_->running;
    ahead_->workers.push_back(startInBackground([ahead = ahead_.get()] { ahead->work(); }));
  }
}

size_t TextureLibrary::adoptPaintedAhead() const {
  std::vector<Ahead::Done> done;
  {
    std::lock_guard lock(ahead_->mutex);
    done.swap(ahead_->done);
  }
  size_t adopted = 0;
  for (Ahead::Done& d : done) {
    Entry& e = entries_[d.id - 1];
    // A picture replaced, or painted meanwhile, keeps what it has.
    if (e.painted || e.revision != d.revision || !e.make) continue;
    takeIn(e, std::move(d.image));
    ++adopted;
  }
  return adopted;
}

bool TextureLibrary::paintingAhead() const {
  std::lock_guard lock(ahead_->mutex);
  return !ahead_->queue.empty() || !ahead_->painting.empty();
}

void TextureLibrary::finishPaintingAhead() const {
  {
    std::unique_lock lock(ahead_->mutex);
    ahead_->finished.wait(lock, [&] { return ahead_->queue.empty() && ahead_->painting.empty(); });
  }
  adoptPaintedAhead();
}

void TextureLibrary::awaitAhead(TextureId id) const {
  {
    std::unique_lock lock(ahead_->mutex);
    // Not started yet: the caller paints it now, as if it had never been asked for ahead.
    std::erase_if(ahead_->queue, [id](const Ahead::Job& j) { return j.id == id; });
    ahead_->finished.wait(lock, [&] {
      return std::find(ahead_->painting.begin(), ahead_->painting.end(), id) == ahead_->painting.end();
    });
  }
  adoptPaintedAhead();
}

TextureId TextureLibrary::add(std::string_view name, Image image) {
  ++generation_;
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].name == name) {
      entries_[i].image = std::move(image);
      entries_[i].make = nullptr;
      entries_[i].steps = nullptr;
      entries_[i].partial.reset();
      entries_[i].painted = true;
      ++entries_[i].revision;
      return static_cast<TextureId>(i + 1);
    }
  }
  entries_.push_back(Entry{std::string(name), std::move(image), 0, nullptr, true, nullptr, nullptr});
  return static_cast<TextureId>(entries_.size());
}

TextureId TextureLibrary::addLazy(std::string_view name, std::function<Image()> make) {
  if (const TextureId id = find(name)) return id;
  ++generation_;
  entries_.push_back(Entry{std::string(name), Image{}, 0, std::move(make), false, nullptr, nullptr});
  return static_cast<TextureId>(entries_.size());
}

TextureId TextureLibrary::addLazyInSteps(std::string_view name, std::function<PaintingSteps()> steps) {
  if (const TextureId id = find(name)) return id;
  // Painted whole, it is the same steps in one go.
  const TextureId id = addLazy(name, [steps] { return steps().finish(); });
  entries_[id - 1].steps = std::move(steps);
  return id;
}

void TextureLibrary::takeIn(Entry& e, Image image) const {
  e.image = std::move(image);
  e.painted = true;
  e.partial.reset();
  ++paints_;
}

void TextureLibrary::finishPartial(Entry& e) const {
  Image image = e.partial->finish();
  AssetCache::global().storeImage(e.name, image);
  takeIn(e, std::move(image));
}

bool TextureLibrary::paintSteps(std::span<const TextureId> ids, const std::function<bool()>& enough) const {
  bool spent = false;  // the frame's share
  bool begun = false;  // a step done in this call
  for (const TextureId id : ids) {
    if (id == 0 || id > entries_.size()) continue;
    Entry& e = entries_[id - 1];
    while (!e.painted && e.make) {
      // A picture painted whole is one step of its own length: only the first of a call, so
      // that a frame's share is never the budget and a whole picture on top.
      if (spent || (begun && !e.steps)) return true;
      begun = true;
      if (e.partial) {
        e.partial->step();
        if (e.partial->done()) finishPartial(e);
      } else if (Image cached; e.steps && AssetCache::global().loadImage(e.name, cached)) {
        takeIn(e, std::move(cached));
      } else if (e.steps) {
        e.partial = std::make_shared<PaintingSteps>(e.steps());
      } else {
        takeIn(e, makeCached(e.name, e.make));
      }
      spent = enough();
    }
  }
  return false;
}

TextureId TextureLibrary::find(std::string_view name) const {
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].name == name) return static_cast<TextureId>(i + 1);
  return 0;
}

std::string_view TextureLibrary::name(TextureId id) const {
  return id == 0 || id > entries_.size() ? std::string_view() : std::string_view(entries_[id - 1].name);
}

const Image* TextureLibrary::image(TextureId id) const {
  if (id == 0 || id > entries_.size()) return nullptr;
  Entry& e = entries_[id - 1];
  if (!e.painted) awaitAhead(id);
  if (!e.painted && e.partial) finishPartial(e);
  if (!e.painted) takeIn(e, makeCached(e.name, e.make));
  return &e.image;
}

void TextureLibrary::paintMissing(std::span<const TextureId> ids) const {
  std::vector<Entry*> missing;
  adoptPaintedAhead();
  for (TextureId id : ids) {
    if (id == 0 || id > entries_.size()) continue;
    if (!entries_[id - 1].painted) awaitAhead(id);
    Entry* e = &entries_[id - 1];
    if (!e->painted && e->partial) finishPartial(*e);
    if (!e->painted && std::find(missing.begin(), missing.end(), e) == missing.end()) missing.push_back(e);
  }
  if (missing.empty()) return;
  // Each picture is independent: workers take the next unpainted one until none is left.
  std::vector<Image> painted(missing.size());
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t k = next++; k < missing.size(); k = next++) painted[k] = makeCached(missing[k]->name, missing[k]->make);
  };
  runOnWorkers(static_cast<unsigned>(std::min<size_t>(missing.size(), hardwareWorkers())), [&](unsigned) { work(); });
  for (size_t k = 0; k < missing.size(); ++k) takeIn(*missing[k], std::move(painted[k]));
}

bool TextureLibrary::hasPixels(TextureId id) const {
  return id != 0 && id <= entries_.size() && entries_[id - 1].painted;
}

bool TextureLibrary::isLazy(TextureId id) const {
  return id != 0 && id <= entries_.size() && static_cast<bool>(entries_[id - 1].make);
}

void TextureLibrary::releasePixels(TextureId id) {
  if (!isLazy(id)) return;
  Entry& e = entries_[id - 1];
  e.image = Image{};
  e.painted = false;
  e.partial.reset();
}

uint32_t TextureLibrary::revision(TextureId id) const {
  if (id == 0 || id > entries_.size()) return 0;
  return entries_[id - 1].revision;
}

size_t TextureLibrary::pixelBytes() const {
  size_t bytes = 0;
  for (const Entry& e : entries_) bytes += e.image.pixels.size() * sizeof(uint32_t);
  return bytes;
}

TextureLibrary& TextureLibrary::global() {
  static TextureLibrary library;
  return library;
}

}  // namespace engine
