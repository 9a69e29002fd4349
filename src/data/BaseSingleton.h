#pragma once

// One instance per class, created on first use. Instances live until ReleaseInstance: the
// program releases them before it ends, while the database client is still alive.
template <typename T> class TSingleton {
public:
    static T* GetInstance() {
        if (!instance())
            instance() = new T();
        return instance();
    }
    static bool HasInstance() { return instance() != nullptr; }
    static void ReleaseInstance() {
        T* current = instance();
        instance() = nullptr;
        delete current;
    }

private:
    static T*& instance() {
        static T* object = nullptr;
        return object;
    }
};
