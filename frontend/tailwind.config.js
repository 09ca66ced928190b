/** @type {import('tailwindcss').Config} */
export default {
  content: ["./index.html", "./{domain,host,ui,store,features,app,gallery}/**/*.{ts,tsx}", "./gallery/index.html", "./main.tsx"],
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
