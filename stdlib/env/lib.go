// Package env gives Velora programs the process environment.
package env

import "os"

// Get returns the value of the environment variable key, or "" when unset.
func Get(key string) string {
	return os.Getenv(key)
}
