/** @type {import('tailwindcss').Config} */
export default {
  content: ["./index.html", "./{app,shell,stock,sales,finance,delivery,settings,gallery}/**/*.{ts,tsx}", "./gallery/index.html", "./main.tsx"],
  theme: {
    extend: {
      fontFamily: {
        sans: ["Archivo", "system-ui", "sans-serif"],
        display: ["'Bebas Neue'", "Archivo", "sans-serif"],
      },
    },
  },
  plugins: [],
};
