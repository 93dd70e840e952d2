// Package fs reads and writes whole files for Velora programs. Failures are
// reported in the result, with the system's message, instead of stopping the
// program.
package fs

import "os"

// Result is the outcome of Read and Write: Value holds the file text read
// (empty for Write and on failure), Error the failure message.
type Result struct {
	Ok    bool
	Value string
	Error string
}

// Read returns the whole file at path as text.
func Read(path string) Result {
	data, err := os.ReadFile(path)
	if err != nil {
		return Result{Error: err.Error()}
	}
	return Result{Ok: true, Value: string(data)}
}

// Write creates or truncates the file at path and writes value. New files are
// readable and writable by their owner only, since programs often store
// private data.
func Write(path, value string) Result {
	if err := os.WriteFile(path, []byte(value), 0o600); err != nil {
		return Result{Error: err.Error()}
	}
	return Result{Ok: true}
}

// Exists is true when path names a file or folder that can be examined.
func Exists(path string) bool {
	_, err := os.Stat(path)
	return err == nil
}
