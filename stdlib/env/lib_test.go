package env

import (
	"os"
	"testing"
)

func TestGet(t *testing.T) {
	t.Setenv("VELORA_ENV_SET", "valor=1")
	t.Setenv("VELORA_ENV_EMPTY", "")
	os.Unsetenv("VELORA_ENV_UNSET")
	cases := []struct{ key, want string }{
		{"VELORA_ENV_SET", "valor=1"},
		{"VELORA_ENV_EMPTY", ""},
		{"VELORA_ENV_UNSET", ""},
	}
	for _, c := range cases {
		if got := Get(c.key); got != c.want {
			t.Errorf("Get(%q) = %q, want %q", c.key, got, c.want)
		}
	}
}
