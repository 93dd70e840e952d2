module velapp/stdlib

go 1.23
